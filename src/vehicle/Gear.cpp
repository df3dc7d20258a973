/*
 * Turns the throttle axis into equal torque on both rear wheels, with the speed measured at BLWC
 * alone.
 */
#include "vehicle/Gear.h"

#include "platform/input/Input.h"
#include "vehicle/WheelSpeed.h"

namespace tv {

void Gear::describe(Describe<Gear>& d) {
    FIELD(d, BLWC).required();
    FIELD(d, BRWC).required();
    FIELD(d, speed);
    FIELD(d, currentSpeed);
    FIELD(d, maxSpeed);
}

void Gear::start() {
    vertical_ = Input::of(engine()).virtualAxis("Vertical");
}

void Gear::update() {
    if (!BLWC || !BRWC) return;
    float a = vertical_->value();
    float v = wheelSpeedKmh(*BLWC);
    currentSpeed = v;
    // With speed 400 and maxSpeed 10, half throttle gives 200 N·m at 9.9 km/h and 0 at 10.
    float torque = v < maxSpeed ? a * speed : 0.f;
    BLWC->motorTorque = torque;
    BRWC->motorTorque = torque;
}

}  // namespace tv
