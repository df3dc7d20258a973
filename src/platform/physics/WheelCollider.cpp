/*
 * Answers gameplay's questions about a wheel from the record the physics code keeps for it, and
 * joins or leaves the physics world as the component is enabled, disabled or destroyed. Nothing
 * here steps the wheel. Without a record the queries fall back: speed and compression read 0,
 * spring and damper return the configured fields, and the pose comes from the transform.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/Internal.h"

namespace tv {

using namespace detail;

void WheelCollider::onEnable() { scene().system<PhysicsWorld>().add(*this); }
void WheelCollider::onDisable() {
    if (world_) world_->remove(*this);
}
void WheelCollider::onDestroy() {
    if (world_) world_->remove(*this);
}

// Radians per second to turns per minute: an omega of 10 gives about 95.5.
float WheelCollider::rpm() const { return rec_ ? rec_->omega * 60.f / 6.2831853f : 0.f; }

bool WheelCollider::isGrounded() const { return rec_ && rec_->body && rec_->grounded; }

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    // Off the ground the caller's record stays as it was: a rut request made from it lands on
    // the last contact rather than at the world origin.
    if (!isGrounded()) return false;
    hit = rec_->hit;
    return true;
}

void WheelCollider::getWorldPose(Vec3& position, Quat& rotation) const {
    if (!rec_ || !rec_->body) {
        position = transform().position() + transform().rotation() * center;
        rotation = transform().rotation();
        return;
    }
    const BodyRec& b = *rec_->body;
    // centerLocal is the centre at rest length, so a spring shortened from 0.25 to 0.15 m lifts
    // the wheel 0.1 m along the body's up.
    Vec3 local = rec_->centerLocal + Vec3(0, suspensionDistance - rec_->length, 0);
    position = b.visPos + b.visRot * local;
    rotation = b.visRot * angleAxis(steerAngle, kUp) * angleAxis(rec_->angle * kRad2Deg, kRight);
}

float WheelCollider::effectiveSpring() const { return rec_ ? rec_->k : spring; }
float WheelCollider::effectiveDamper() const { return rec_ ? rec_->c : damper; }
float WheelCollider::compression() const { return rec_ ? suspensionDistance - rec_->length : 0.f; }
Rigidbody* WheelCollider::attachedRigidbody() const {
    if (rec_ && rec_->body) return rec_->body->rb;
    return nearestBodyOf(gameObject());
}

}  // namespace tv
