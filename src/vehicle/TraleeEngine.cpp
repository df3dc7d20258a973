/*
 * Multiplies the Vertical axis, which start looks up once for update, by speed and gives both
 * wheels the result.
 */
#include "vehicle/TraleeEngine.h"

#include "platform/input/Input.h"
#include "platform/physics/WheelCollider.h"

namespace tv {

void TraleeEngine::describe(Describe<TraleeEngine>& d) {
    FIELD(d, TLWC).required();
    FIELD(d, TRWC).required();
    FIELD(d, speed);
}

void TraleeEngine::start() {
    vertical_ = Input::of(engine()).virtualAxis("Vertical");
}

void TraleeEngine::update() {
    if (!TLWC || !TRWC) return;
    // An axis of -0.5 with speed 200 gives -100 on each wheel.
    float torque = vertical_->value() * speed;
    TLWC->motorTorque = torque;
    TRWC->motorTorque = torque;
}

}  // namespace tv
