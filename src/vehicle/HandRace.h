#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class VirtualAxis;
class WheelCollider;

// The hand throttle: drives the rear wheels like a gear, but at its cap it leaves the torque as it
// was instead of cutting it. Its handlers swap the forward and reverse hand-throttle buttons.
class HandRace : public Behaviour {
public:
    Ref<WheelCollider> BLWC;
    Ref<WheelCollider> BRWC;
    Ref<GameObject> HandRaceForward;
    Ref<GameObject> HandRaceReverse;
    float currentSpeed = 0;  // km/h from BLWC, signed
    float maxSpeed = 0;      // km/h
    float speed = 0;         // N·m at full throttle

    static void describe(Describe<HandRace>& d);

    void start() override;
    void update() override;

    void racepressed();
    void revesepressed();
    void GareBoxForwardpressed();
    void GareBoxrevesepressed();
    void HandRacepressed();

private:
    VirtualAxis* vertical_ = nullptr;
};

}  // namespace tv
