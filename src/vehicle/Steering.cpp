/*
 * Scales the Horizontal axis, which start looks up once for update, into one angle shared by both
 * wheels.
 */
#include "vehicle/Steering.h"

#include "platform/input/Input.h"
#include "platform/physics/WheelCollider.h"

namespace tv {

void Steering::describe(Describe<Steering>& d) {
    FIELD(d, FLWC).required();
    FIELD(d, FRWC).required();
    FIELD(d, steeringangle);
}

void Steering::start() {
    horizontal_ = Input::of(engine()).virtualAxis("Horizontal");
}

void Steering::update() {
    if (!FLWC || !FRWC) return;
    // An axis of 0.5 with steeringangle 30 gives 15 degrees.
    float angle = horizontal_->value() * steeringangle;
    FLWC->steerAngle = angle;
    FRWC->steerAngle = angle;
}

}  // namespace tv
