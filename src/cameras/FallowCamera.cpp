/*
 * Trails a car with eased heading and height. The physics step stores the wanted heading in
 * rotation_vector and sets the main camera's field of view from the car's speed; the late update
 * eases towards that heading and looks at the car. Without a car both updates do nothing.
 */
#include "cameras/FallowCamera.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

namespace tv {

// Turns the short way round: from 350 to 10 the difference of -340 wraps to 20, so t = 0.5 gives
// 360. The result may leave 0 to 360.
float FallowCamera::easeHeading(float current, float wanted, float t) {
    float d = wanted - current;
    d -= 360.0f * std::floor(d / 360.0f);
    d = clampf(d, 0.0f, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return current + d * clampf(t, 0.0f, 1.0f);
}

void FallowCamera::start() {
    if (!car) {
        logWarning("FallowCamera on \"" + gameObject().name() + "\": no car to follow");
        return;
    }
    body_ = car->getComponent<Rigidbody>();
    if (!body_)
        logWarning("FallowCamera on \"" + gameObject().name() + "\": \"" + car->name() +
                   "\" has no rigid body; the camera follows it as if it stood still");
    rotation_vector = car->transform().eulerAngles().y;
}

void FallowCamera::fixedUpdate() {
    if (!car) return;
    const Transform& t = car->transform();
    const Vec3 velocity = body_ ? body_->velocity() : Vec3(0);
    const float forward = t.inverseTransformDirection(velocity).z;
    const float heading = t.eulerAngles().y;
    // Backing up faster than the threshold swings the camera to the other end of the car.
    rotation_vector = forward < -kReverseFlipSpeed ? heading + 180.0f : heading;
    // Computed afresh from defaultFOV, so the change never builds up over steps.
    if (Camera* cam = Camera::main(scene()))
        cam->fieldOfView = defaultFOV + glm::length(velocity) * zoomRation * float(time().fixedDeltaTime);
}

void FallowCamera::lateUpdate() {
    if (!car) return;
    Transform& self = transform();
    const Vec3 target = car->transform().position();
    const float wantedHeight = target.y + height;
    const float dt = float(time().deltaTime);
    const float heading = easeHeading(self.eulerAngles().y, rotation_vector, rotationDamping * dt);
    const float currentHeight = self.position().y;

    Vec3 pos = target - fromEuler(Vec3(0, heading, 0)) * kForward * distance;
    // The clamp makes a long frame land on the wanted height instead of overshooting it.
    pos.y = currentHeight + (wantedHeight - currentHeight) * clampf(heightDamping * dt, 0.0f, 1.0f);
    self.setPosition(pos);
    self.lookAt(target, kUp);
}

}  // namespace tv
