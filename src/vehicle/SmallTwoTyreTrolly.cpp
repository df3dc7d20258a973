#include "vehicle/SmallTwoTyreTrolly.h"

#include "platform/physics/WheelCollider.h"
#include "vehicle/RequiredRefs.h"

namespace tv {

void SmallTwoTyreTrolly::describe(Describe<SmallTwoTyreTrolly>& d) {
    FIELD(d, TLWC);
    FIELD(d, TRWC);
    FIELD(d, speed);
}

void SmallTwoTyreTrolly::start() { ready_ = requireRefs(*this, {{"TLWC", TLWC}, {"TRWC", TRWC}}); }

void SmallTwoTyreTrolly::update() {
    if (!ready_) return;
    TLWC->motorTorque = speed;
    TRWC->motorTorque = speed;
}

}  // namespace tv
