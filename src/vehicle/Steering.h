#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class VirtualAxis;
class WheelCollider;

// Turns both front wheels by the steering axis; positive turns right.
class Steering : public Behaviour {
public:
    Ref<WheelCollider> FLWC;
    Ref<WheelCollider> FRWC;
    float steeringangle = 0;  // degrees at full axis

    static void describe(Describe<Steering>& d);

    void start() override;
    void update() override;

private:
    VirtualAxis* horizontal_ = nullptr;
};

}  // namespace tv
