#include "cameras/CameraTypes.h"

#include "cameras/CameraManager.h"
#include "cameras/CameraOpareter.h"
#include "cameras/DriverCamera.h"
#include "cameras/DragOrbitCamera.h"
#include "cameras/FallowCamera.h"
#include "cameras/OrbitCamera.h"
#include "cameras/OrbitCampossition.h"
#include "cameras/OrbitLeftRotare.h"
#include "cameras/TouchCamRotate.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

void registerCameraTypes(TypeRegistry& registry) {
    registry.add<CameraOpareter>("CameraOpareter");
    registry.add<FallowCamera>("FallowCamera");
    registry.add<DriverCamera>("DriverCamera");
    registry.add<CameraManager>("CameraManager");
    registry.add<OrbitCamera>("OrbitCamera");
    registry.add<DragOrbitCamera>("DragOrbitCamera");
    registry.add<DragTrollyOrbitCamera>("DragTrollyOrbitCamera");
    registry.add<OrbitCampossition>("OrbitCampossition");
    registry.add<OrbitLeftRotare>("OrbitLeftRotare");
    registry.add<OrbitRightRotation>("OrbitRightRotation");
    registry.add<TouchCamRotate>("TouchCamRotate");
}

}  // namespace tv
