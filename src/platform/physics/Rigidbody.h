#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {

class PhysicsWorld;
namespace detail {
struct BodyRec;
struct WorldImpl;
}  // namespace detail

enum class ForceMode { Force, Impulse, VelocityChange, Acceleration };

// A simulated body. It owns the colliders on its object and on children without a body of their
// own, and the wheel colliders among them. The fields are read at every physics step, so gameplay
// may simply assign them (`rb->drag = 0.3f;`).
//
// The body's pose is written into its object's transform after each physics step, or, with
// `interpolate`, once per frame between the last two steps. Moving the transform does not move a
// dynamic body (use setPosition/setRotation); a kinematic body follows its transform instead.
class Rigidbody : public Component {
public:
    float mass = 1;                 // kg
    float drag = 0;                 // linear: each step v *= max(0, 1 - drag * dt)
    float angularDrag = 0.05f;      // the same for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    bool interpolate = false;
    // Centre of mass in the body's own coordinates; used once automaticCenterOfMass is false
    // (setCenterOfMass does both). Automatic: the volume-weighted middle of the colliders.
    Vec3 centerOfMass{0};
    bool automaticCenterOfMass = true;
    // Below this kinetic energy per kilogram (J/kg) for a while the body sleeps; 0 never sleeps.
    float sleepThreshold = 0.005f;

    static void describe(auto& d) {
        FIELD(d, mass).range(0.001, 1e6);
        FIELD(d, drag).range(0, 1e3);
        FIELD(d, angularDrag).range(0, 1e3);
        FIELD(d, useGravity);
        FIELD(d, isKinematic);
        FIELD(d, freezeRotation);
        FIELD(d, interpolate);
        FIELD(d, centerOfMass).range(-1e3, 1e3);
        FIELD(d, automaticCenterOfMass);
        FIELD(d, sleepThreshold).range(0, 1e3);
    }

    // Velocity of the centre of mass, world, m/s.
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    // rad/s, world.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);
    // Velocity of a world point moving with the body.
    Vec3 getPointVelocity(Vec3 worldPoint) const;

    void setCenterOfMass(Vec3 local);
    void resetCenterOfMass();
    // The centre of mass in use, body coordinates and world.
    Vec3 localCenterOfMass() const;
    Vec3 worldCenterOfMass() const;

    // Physics pose of the body's origin (its object's pivot) after the last step.
    Vec3 position() const;
    Quat rotation() const;
    // Teleports the body; the transform follows at once.
    void setPosition(Vec3 p);
    void setRotation(Quat q);

    // Applied at the next physics step (forces last for that step only).
    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);

    bool isSleeping() const;
    void wakeUp();
    void sleep();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
    detail::BodyRec* rec_ = nullptr;
};

}  // namespace tv
