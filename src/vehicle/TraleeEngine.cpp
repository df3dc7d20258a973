#include "vehicle/TraleeEngine.h"

#include "platform/input/Input.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/RequiredRefs.h"

namespace tv {

void TraleeEngine::describe(Describe<TraleeEngine>& d) {
    FIELD(d, TLWC);
    FIELD(d, TRWC);
    FIELD(d, speed);
}

void TraleeEngine::start() {
    vertical_ = Input::of(engine()).virtualAxis("Vertical");
    ready_ = requireRefs(*this, {{"TLWC", TLWC}, {"TRWC", TRWC}});
}

void TraleeEngine::update() {
    if (!ready_) return;
    float torque = vertical_->value() * speed;
    TLWC->motorTorque = torque;
    TRWC->motorTorque = torque;
}

}  // namespace tv
