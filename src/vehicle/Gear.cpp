#include "vehicle/Gear.h"

#include "platform/input/Input.h"
#include "vehicle/RequiredRefs.h"
#include "vehicle/WheelSpeed.h"

namespace tv {

void Gear::describe(Describe<Gear>& d) {
    FIELD(d, BLWC);
    FIELD(d, BRWC);
    FIELD(d, speed);
    FIELD(d, currentSpeed);
    FIELD(d, maxSpeed);
}

void Gear::start() {
    vertical_ = Input::of(engine()).virtualAxis("Vertical");
    ready_ = requireRefs(*this, {{"BLWC", BLWC}, {"BRWC", BRWC}});
}

void Gear::update() {
    if (!ready_) return;
    float a = vertical_->value();
    float v = wheelSpeedKmh(*BLWC);
    currentSpeed = v;
    float torque = v < maxSpeed ? a * speed : 0.f;
    BLWC->motorTorque = torque;
    BRWC->motorTorque = torque;
}

}  // namespace tv
