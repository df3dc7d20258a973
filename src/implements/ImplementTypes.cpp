/*
 * Enters the implements' behaviours in the type registry it is handed: terrain deformation,
 * hitching, on-screen controls and field objects. It creates no objects and keeps nothing itself.
 * Each class must be complete here, which is why the headers of all of them are included.
 */
#include "implements/ImplementTypes.h"

#include "implements/FieldGate.h"
#include "implements/FieldGuide.h"
#include "implements/FieldMeter.h"
#include "implements/FieldPatches.h"
#include "implements/Hitching.h"
#include "implements/ImplementControls.h"
#include "implements/LB_Wheel_Deformer.h"
#include "implements/SettleOnGround.h"
#include "implements/TerrainDeformer.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

// Every name must be unique across the platform's and the game's types: main stops with exit code
// 1 when the registry reports a duplicate. A new behaviour needs its header above and a line here.
void registerImplementTypes(TypeRegistry& registry) {
    TV_REGISTER(registry, TerrainDeformer);
    TV_REGISTER(registry, LB_Wheel_Deformer);
    TV_REGISTER(registry, Rotavatorconecting);
    TV_REGISTER(registry, CultivatorConecting);
    TV_REGISTER(registry, RotavatorRightConection);
    TV_REGISTER(registry, TrolleyAD);
    TV_REGISTER(registry, TralleyHydrolicsUpDown);
    TV_REGISTER(registry, RotavatorHydrolics);
    TV_REGISTER(registry, CultivatorHydralicupdown);
    TV_REGISTER(registry, HydralicsOnOff);
    TV_REGISTER(registry, RCUpDown);
    TV_REGISTER(registry, TrollyeUpDown);
    TV_REGISTER(registry, Rotavatoronoff);
    TV_REGISTER(registry, CultivatorOnOff);
    TV_REGISTER(registry, RotavatorStartStop);
    TV_REGISTER(registry, RotavatorRotation);
    TV_REGISTER(registry, Rotavaotortriger);
    TV_REGISTER(registry, CultivatorTrigger);
    TV_REGISTER(registry, RGroundGrass);
    TV_REGISTER(registry, PlantsUseless);
    TV_REGISTER(registry, RotarCultivatorWorking);
    TV_REGISTER(registry, FieldMeter);
    TV_REGISTER(registry, FieldGuide);
    TV_REGISTER(registry, FieldGate);
    TV_REGISTER(registry, SettleOnGround);
}

}  // namespace tv
