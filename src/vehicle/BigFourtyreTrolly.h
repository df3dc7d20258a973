#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class WheelCollider;

// A large trolley that helps itself along: a fixed motor torque on all four wheels, whatever the
// throttle.
class BigFourtyreTrolly : public Behaviour {
public:
    Ref<WheelCollider> TLWC;
    Ref<WheelCollider> TRWC;
    Ref<WheelCollider> TBLWC;
    Ref<WheelCollider> TBRWC;
    float speed = 0;  // N·m on each wheel

    static void describe(Describe<BigFourtyreTrolly>& d);

    void update() override;
};

}  // namespace tv
