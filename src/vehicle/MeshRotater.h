#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace tv {

class WheelCollider;

// Puts a visual wheel on its wheel collider's world pose every frame.
class MeshRotater : public Behaviour {
public:
    Ref<WheelCollider> targetwheel;
    Vec3 wheelPosition{0};   // the last pose read
    Quat wheelRotation{1, 0, 0, 0};

    static void describe(Describe<MeshRotater>& d);

    void update() override;
};

}  // namespace tv
