#include "cameras/CameraTypes.h"

#include "cameras/CameraManager.h"
#include "cameras/CameraOpareter.h"
#include "cameras/DriverCamera.h"
#include "cameras/FallowCamera.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

void registerCameraTypes(TypeRegistry& registry) {
    registry.add<CameraOpareter>("CameraOpareter");
    registry.add<FallowCamera>("FallowCamera");
    registry.add<DriverCamera>("DriverCamera");
    registry.add<CameraManager>("CameraManager");
}

}  // namespace tv
