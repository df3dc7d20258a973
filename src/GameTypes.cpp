#include "GameTypes.h"

#include "cameras/CameraTypes.h"
#include "game/GameFlowTypes.h"
#include "implements/ImplementTypes.h"
#include "platform/core/TypeRegistry.h"
#include "tractors/TractorTypes.h"
#include "vehicle/VehicleTypes.h"

namespace tv {

void registerGameTypes(TypeRegistry& registry) {
    registerVehicleTypes(registry);
    registerTractorTypes(registry);
    registerImplementTypes(registry);
    registerGameFlowTypes(registry);
    registerCameraTypes(registry);
}

}  // namespace tv
