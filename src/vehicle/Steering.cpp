#include "vehicle/Steering.h"

#include "platform/input/Input.h"
#include "platform/physics/WheelCollider.h"
#include "vehicle/RequiredRefs.h"

namespace tv {

void Steering::describe(Describe<Steering>& d) {
    FIELD(d, FLWC);
    FIELD(d, FRWC);
    FIELD(d, steeringangle);
}

void Steering::start() {
    horizontal_ = Input::of(engine()).virtualAxis("Horizontal");
    ready_ = requireRefs(*this, {{"FLWC", FLWC}, {"FRWC", FRWC}});
}

void Steering::update() {
    if (!ready_) return;
    float angle = horizontal_->value() * steeringangle;
    FLWC->steerAngle = angle;
    FRWC->steerAngle = angle;
}

}  // namespace tv
