#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace tv {

class Rigidbody;
class WheelCollider;

// A towed trailer body: its centre of mass and smooth motion at start, its visual wheels on their
// colliders every frame, and while switched on a small creep torque on every grounded wheel so it
// does not drag like a sledge. One handler switches it, its turn signals and its coupling's
// collision together.
class Trailer : public Behaviour {
public:
    std::vector<Ref<WheelCollider>> Wheel_Colliders;
    // The visual wheel for the collider of the same index.
    std::vector<Ref<GameObject>> Wheel_Transforms;
    Vec3 centerOfMass{0};
    bool isActive = false;

    static constexpr float kCreepTorque = 0.5f;  // N·m

    static void describe(Describe<Trailer>& d);

    void start() override;
    void update() override;

    void SetActive(bool state);

private:
    Rigidbody* rigid = nullptr;
};

}  // namespace tv
