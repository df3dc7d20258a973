#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class WheelCollider;

// A small trolley that helps itself along: a fixed motor torque on its two wheels, whatever the
// throttle.
class SmallTwoTyreTrolly : public Behaviour {
public:
    Ref<WheelCollider> TLWC;
    Ref<WheelCollider> TRWC;
    float speed = 0;  // N·m on each wheel

    static void describe(Describe<SmallTwoTyreTrolly>& d);

    void update() override;
};

}  // namespace tv
