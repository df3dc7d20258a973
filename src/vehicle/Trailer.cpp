/*
 * Prepares the physics bodies once in start, then poses the visual wheels every frame and writes
 * wheel torque only while isActive is set. SetActive changes that flag and hands the same state to
 * the FlashLight and SpringJoint on this object. Both start and SetActive log a missing component
 * and carry on with the rest.
 */
#include "vehicle/Trailer.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/physics/WheelCollider.h"
#include "tractors/FlashLight.h"

namespace tv {

void Trailer::describe(Describe<Trailer>& d) {
    FIELD(d, Wheel_Colliders);
    FIELD(d, Wheel_Transforms);
    FIELD(d, centerOfMass);
    FIELD(d, isActive);
    HANDLER(d, SetActive);
}

void Trailer::start() {
    const std::string where = "Trailer on '" + gameObject().path() + "': ";
    Rigidbody* wheelBody = nullptr;
    if (!Wheel_Colliders.empty() && Wheel_Colliders[0]) {
        // Before the first physics step the wheel has not been synced to its body yet, so look the
        // body up the way the wheel will: the nearest one at or above it.
        wheelBody = Wheel_Colliders[0]->attachedRigidbody();
        if (!wheelBody) wheelBody = Wheel_Colliders[0]->gameObject().getComponentInParent<Rigidbody>();
    }
    // The centre of mass goes to the body that carries wheel 0, which need not be the body on this
    // object that gets interpolation below.
    if (wheelBody) wheelBody->setCenterOfMass(centerOfMass);
    else logWarning(where + "wheel collider 0 is missing or has no body");
    rigid = gameObject().getComponent<Rigidbody>();
    if (rigid) rigid->interpolate = true;
    else logWarning(where + "no Rigidbody on the object");
    if (Wheel_Transforms.size() < Wheel_Colliders.size())
        logWarning(where + "fewer Wheel_Transforms than Wheel_Colliders; the extra wheels are not shown turning");
}

void Trailer::update() {
    const size_t n = Wheel_Colliders.size();
    for (size_t i = 0; i < n; ++i) {
        WheelCollider* wheel = Wheel_Colliders[i];
        // Colliders and visuals pair up by index, so an unset entry skips only its own pair.
        if (!wheel || i >= Wheel_Transforms.size() || !Wheel_Transforms[i]) continue;
        Vec3 pos;
        Quat rot;
        wheel->getWorldPose(pos, rot);
        Wheel_Transforms[i]->transform().setPositionAndRotation(pos, rot);
    }
    if (!isActive) return;
    // A wheel off the ground is written 0 outright, replacing the creep torque it was given while
    // grounded.
    for (WheelCollider* wheel : Wheel_Colliders)
        if (wheel) wheel->motorTorque = wheel->isGrounded() ? kCreepTorque : 0.f;
}

void Trailer::SetActive(bool state) {
    isActive = state;
    // The flag is already set here, so the creep torque switches even when either component is
    // absent.
    if (auto* flash = gameObject().getComponent<FlashLight>()) flash->isActive = state;
    else logWarning("Trailer on '" + gameObject().path() + "': no FlashLight to switch");
    if (auto* joint = gameObject().getComponent<SpringJoint>()) joint->setEnableCollision(state);
    else logWarning("Trailer on '" + gameObject().path() + "': no SpringJoint to switch");
}

}  // namespace tv
