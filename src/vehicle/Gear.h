#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class VirtualAxis;
class WheelCollider;

// One gear of the tractor drivetrain, registered as Gareone ... Garefour: while enabled it drives
// the rear wheels with the throttle axis times `speed`, and cuts them to 0 at its speed cap. The
// cap counts forward rotation only, so reversing is never cut off.
class Gear : public Behaviour {
public:
    Ref<WheelCollider> BLWC;
    Ref<WheelCollider> BRWC;
    float speed = 0;         // N·m at full throttle
    float currentSpeed = 0;  // km/h from BLWC, signed
    float maxSpeed = 0;      // km/h

    static void describe(Describe<Gear>& d);

    void start() override;
    void update() override;

private:
    VirtualAxis* vertical_ = nullptr;
};

}  // namespace tv
