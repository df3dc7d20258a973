/*
 * Enters the tractor behaviours in the type registry, and TractorSound once more for each model in
 * the table. Objects made under different sound names share the code but not the pitch flags,
 * which belong to each instance.
 */
#include "tractors/TractorTypes.h"

#include "platform/core/TypeRegistry.h"
#include "tractors/BackLights.h"
#include "tractors/CageWheels.h"
#include "tractors/FlashLight.h"
#include "tractors/HeadLights.h"
#include "tractors/HeadLightsOnOff.h"
#include "tractors/ReverseLights.h"
#include "tractors/ModelTable.h"
#include "tractors/TractorSelection.h"
#include "tractors/TractorSound.h"

namespace tv {

void registerTractorTypes(TypeRegistry& registry) {
    TV_REGISTER(registry, TractorSelection);
    TV_REGISTER(registry, HeadLights);
    TV_REGISTER(registry, HeadLightsOnOff);
    TV_REGISTER(registry, BackLights);
    TV_REGISTER(registry, ReverseLights);
    TV_REGISTER(registry, FlashLight);
    // Nineteen names, one engine-sound behaviour: the model's own name, and one tied to no model.
    TV_REGISTER(registry, TractorSound);
    // The names come from the table's soundClass column, so a row added there gets its sound name
    // registered without a change here.
    for (const TractorModel& m : kModelTable) registry.add<TractorSound>(std::string(m.soundClass));
    TV_REGISTER(registry, Cagewheelonoff);
    TV_REGISTER(registry, CagewheelActivator);
    TV_REGISTER(registry, CagewheelTriger);
    TV_REGISTER(registry, TyresActivator);
    TV_REGISTER(registry, TyreChangeAreaIndicator);
    TV_REGISTER(registry, CagewheelTriggers);
    TV_REGISTER(registry, Tyrestriggers);
}

}  // namespace tv
