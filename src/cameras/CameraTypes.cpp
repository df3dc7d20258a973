#include "cameras/CameraTypes.h"

#include "platform/core/TypeRegistry.h"

namespace tv {

void registerCameraTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace tv
