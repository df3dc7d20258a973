/*
 * Enters the camera behaviours into the registry it is given, one line per class. It keeps no
 * state of its own and is reached through the game's type registration.
 */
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
    TV_REGISTER(registry, CameraOpareter);
    TV_REGISTER(registry, FallowCamera);
    TV_REGISTER(registry, DriverCamera);
    TV_REGISTER(registry, CameraManager);
    TV_REGISTER(registry, OrbitCamera);
    TV_REGISTER(registry, DragOrbitCamera);
    // Needs its own entry although it differs from its base, DragOrbitCamera, only in the object
    // name it looks up.
    TV_REGISTER(registry, DragTrollyOrbitCamera);
    TV_REGISTER(registry, OrbitCampossition);
    TV_REGISTER(registry, OrbitLeftRotare);
    TV_REGISTER(registry, OrbitRightRotation);
    TV_REGISTER(registry, TouchCamRotate);
}

}  // namespace tv
