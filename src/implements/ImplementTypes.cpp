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

void registerImplementTypes(TypeRegistry& registry) {
    registry.add<TerrainDeformer>("TerrainDeformer");
    registry.add<LB_Wheel_Deformer>("LB_Wheel_Deformer");
    registry.add<Rotavatorconecting>("Rotavatorconecting");
    registry.add<CultivatorConecting>("CultivatorConecting");
    registry.add<RotavatorRightConection>("RotavatorRightConection");
    registry.add<TrolleyAD>("TrolleyAD");
    registry.add<TralleyHydrolicsUpDown>("TralleyHydrolicsUpDown");
    registry.add<RotavatorHydrolics>("RotavatorHydrolics");
    registry.add<CultivatorHydralicupdown>("CultivatorHydralicupdown");
    registry.add<HydralicsOnOff>("HydralicsOnOff");
    registry.add<RCUpDown>("RCUpDown");
    registry.add<TrollyeUpDown>("TrollyeUpDown");
    registry.add<Rotavatoronoff>("Rotavatoronoff");
    registry.add<CultivatorOnOff>("CultivatorOnOff");
    registry.add<RotavatorStartStop>("RotavatorStartStop");
    registry.add<RotavatorRotation>("RotavatorRotation");
    registry.add<Rotavaotortriger>("Rotavaotortriger");
    registry.add<CultivatorTrigger>("CultivatorTrigger");
    registry.add<RGroundGrass>("RGroundGrass");
    registry.add<PlantsUseless>("PlantsUseless");
    registry.add<RotarCultivatorWorking>("RotarCultivatorWorking");
    registry.add<FieldMeter>("FieldMeter");
    registry.add<FieldGuide>("FieldGuide");
    registry.add<FieldGate>("FieldGate");
    registry.add<SettleOnGround>("SettleOnGround");
}

}  // namespace tv
