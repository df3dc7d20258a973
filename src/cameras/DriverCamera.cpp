/*
 * Each late update rewrites this object's position and facing from the target's current pose, with
 * no easing between frames.
 */
#include "cameras/DriverCamera.h"

#include "platform/core/GameObject.h"

namespace tv {

void DriverCamera::lateUpdate() {
    if (!target) return;
    const Transform& t = target->transform();
    const Vec3 at = t.position();
    Transform& self = transform();
    self.setPosition(at - fromEuler(Vec3(0, t.eulerAngles().y, 0)) * kForward * distance);
    self.lookAt(at, kUp);
}

}  // namespace tv
