#include "vehicle/BigFourtyreTrolly.h"

#include "platform/physics/WheelCollider.h"
#include "vehicle/RequiredRefs.h"

namespace tv {

void BigFourtyreTrolly::describe(Describe<BigFourtyreTrolly>& d) {
    FIELD(d, TLWC);
    FIELD(d, TRWC);
    FIELD(d, TBLWC);
    FIELD(d, TBRWC);
    FIELD(d, speed);
}

void BigFourtyreTrolly::start() {
    ready_ = requireRefs(*this, {{"TLWC", TLWC}, {"TRWC", TRWC}, {"TBLWC", TBLWC}, {"TBRWC", TBRWC}});
}

void BigFourtyreTrolly::update() {
    if (!ready_) return;
    TLWC->motorTorque = speed;
    TRWC->motorTorque = speed;
    TBLWC->motorTorque = speed;
    TBRWC->motorTorque = speed;
}

}  // namespace tv
