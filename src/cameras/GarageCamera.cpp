#include "cameras/GarageCamera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace tv {

void GarageCamera::start() {
    angle_ = startAngle;
    place();
}

void GarageCamera::lateUpdate() {
    // Scaled by frame time: the same turn on every screen.
    angle_ = std::fmod(angle_ + degreesPerSecond * float(time().deltaTime), 360.0f);
    place();
}

void GarageCamera::place() {
    if (!target) return;
    const Transform& t = target->transform();
    const Vec3 centre = t.position();
    const float a = glm::radians(angle_);
    const Vec3 front = t.rotation() * Vec3(0, 0, 1);
    const Vec3 right = t.rotation() * Vec3(1, 0, 0);
    const Vec3 offset = (front * std::cos(a) + right * std::sin(a)) * distance;
    transform().setPosition(centre + offset + Vec3(0, height, 0));
    transform().lookAt(centre + Vec3(0, lookHeight, 0));
}

}  // namespace tv
