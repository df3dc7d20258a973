/*
 * Copies the collider's world pose onto this object's transform each update; while targetwheel is
 * unset, the transform is left as it is.
 */
#include "vehicle/MeshRotater.h"

#include "platform/core/Transform.h"
#include "platform/physics/WheelCollider.h"

namespace tv {

void MeshRotater::describe(Describe<MeshRotater>& d) {
    FIELD(d, targetwheel);
    FIELD(d, wheelPosition);
    FIELD(d, wheelRotation);
}

void MeshRotater::update() {
    if (!targetwheel) return;
    targetwheel->getWorldPose(wheelPosition, wheelRotation);
    transform().setPositionAndRotation(wheelPosition, wheelRotation);
}

}  // namespace tv
