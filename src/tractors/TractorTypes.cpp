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
    registry.add<TractorSelection>("TractorSelection");
    registry.add<HeadLights>("HeadLights");
    registry.add<HeadLightsOnOff>("HeadLightsOnOff");
    registry.add<BackLights>("BackLights");
    registry.add<ReverseLights>("ReverseLights");
    registry.add<FlashLight>("FlashLight");
    // Nineteen names, one engine-sound behaviour: the model's own name, and one tied to no model.
    registry.add<TractorSound>("TractorSound");
    for (const TractorModel& m : kModelTable) registry.add<TractorSound>(std::string(m.soundClass));
    registry.add<Cagewheelonoff>("Cagewheelonoff");
    registry.add<CagewheelActivator>("CagewheelActivator");
    registry.add<CagewheelTriger>("CagewheelTriger");
    registry.add<TyresActivator>("TyresActivator");
    registry.add<TyreChangeAreaIndicator>("TyreChangeAreaIndicator");
    registry.add<CagewheelTriggers>("CagewheelTriggers");
    registry.add<Tyrestriggers>("Tyrestriggers");
}

}  // namespace tv
