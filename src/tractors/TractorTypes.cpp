#include "tractors/TractorTypes.h"

#include "platform/core/TypeRegistry.h"
#include "tractors/BackLights.h"
#include "tractors/FlashLight.h"
#include "tractors/HeadLights.h"
#include "tractors/HeadLightsOnOff.h"
#include "tractors/ReverseLights.h"
#include "tractors/TractorSelection.h"

namespace tv {

void registerTractorTypes(TypeRegistry& registry) {
    registry.add<TractorSelection>("TractorSelection");
    registry.add<HeadLights>("HeadLights");
    registry.add<HeadLightsOnOff>("HeadLightsOnOff");
    registry.add<BackLights>("BackLights");
    registry.add<ReverseLights>("ReverseLights");
    registry.add<FlashLight>("FlashLight");
}

}  // namespace tv
