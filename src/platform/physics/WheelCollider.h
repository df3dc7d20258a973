#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {

class Collider;
class PhysicsWorld;
class Rigidbody;
namespace detail {
struct WheelRec;
struct WorldImpl;
}  // namespace detail

// The wheel's contact with the ground after the last physics step.
struct WheelHit {
    Vec3 point{0};         // contact point, world
    Vec3 normal{0};        // ground normal, world
    Vec3 forwardDir{0};    // rolling direction on the ground
    Vec3 sidewaysDir{0};   // axle direction on the ground
    float force = 0;       // suspension load, N
    Vec3 contactForce{0};  // whole force of the ground on the wheel, N (load plus grip)
    float forwardSlip = 0; // tread speed minus ground speed along forwardDir, m/s
    float sidewaysSlip = 0;// ground speed along sidewaysDir, m/s
    Collider* collider = nullptr;  // what the wheel stands on
};

// A raycast wheel on the nearest Rigidbody at or above its object. The wheels of one body form a
// wheel set, stepped together before each physics step with its own suspension, spin and grip.
//
// Geometry: the object's position plus `center` is the wheel centre with the spring at its rest
// length; the spring's top (hard point) is `suspensionDistance` above that along the body's up.
// The wheel uses its body's axes: it rolls along the body's forward and steers about its up.
class WheelCollider : public Component {
public:
    // Driven by gameplay.
    float motorTorque = 0;  // N·m; positive drives forwards
    float brakeTorque = 0;  // N·m, >= 0
    float steerAngle = 0;   // degrees; positive turns right

    // Set-up.
    Vec3 center{0};
    float radius = 0.5f;
    float mass = 20;                  // kg; spin inertia is 0.5 * mass * radius^2
    float suspensionDistance = 0.25f; // spring rest length, m
    float suspensionTravel = 0.15f;   // droop past rest, and compression past the hard point, m
    float spring = 0;        // N/m; 0: sized so the body sags 0.075 m at rest
    float damper = 0;        // N·s/m while compressing; 0: 0.6 of critical for the corner's mass
    float reboundDamper = 0; // N·s/m while extending; 0: the same as damper
    float friction = 0.9f;   // grip coefficient
    float rollingResistance = 0.03f;  // acts as brake torque C * load * radius

    static void describe(auto& d) {
        FIELD(d, motorTorque).range(-1e7, 1e7);
        FIELD(d, brakeTorque).range(0, 1e7);
        FIELD(d, steerAngle).range(-90, 90);
        FIELD(d, center).range(-1e3, 1e3);
        FIELD(d, radius).range(0.02, 5);
        FIELD(d, mass).range(0.01, 1e4);
        FIELD(d, suspensionDistance).range(0, 5);
        FIELD(d, suspensionTravel).range(0, 5);
        FIELD(d, spring).range(0, 1e8);
        FIELD(d, damper).range(0, 1e7);
        FIELD(d, reboundDamper).range(0, 1e7);
        FIELD(d, friction).range(0, 10);
        FIELD(d, rollingResistance).range(0, 1);
    }

    // Spin in revolutions per minute, signed (positive rolling forwards); 0 when locked or stopped.
    float rpm() const;
    bool isGrounded() const;
    // True while grounded, filling `hit`; otherwise false, and `hit` is left as it was.
    bool getGroundHit(WheelHit& hit) const;
    // Wheel centre and rotation (body rotation, then steer, then spin), composed with the body's
    // pose as last shown (interpolated when the body interpolates).
    void getWorldPose(Vec3& position, Quat& rotation) const;
    // Spring and damper actually used (after the automatic sizing), N/m and N·s/m.
    float effectiveSpring() const;
    float effectiveDamper() const;
    // Suspension compression from the rest length, m (positive compressed).
    float compression() const;
    Rigidbody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    friend struct detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
    detail::WheelRec* rec_ = nullptr;
};

}  // namespace tv
