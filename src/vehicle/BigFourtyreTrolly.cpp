/*
 * Writes the same motor torque to four wheels on every update, without reading any input.
 */
#include "vehicle/BigFourtyreTrolly.h"

#include "platform/physics/WheelCollider.h"

namespace tv {

void BigFourtyreTrolly::describe(Describe<BigFourtyreTrolly>& d) {
    FIELD(d, TLWC).required();
    FIELD(d, TRWC).required();
    FIELD(d, TBLWC).required();
    FIELD(d, TBRWC).required();
    FIELD(d, speed);
}

void BigFourtyreTrolly::update() {
    // With one wheel unset none is written, so the trolley is not driven by an uneven set.
    if (!TLWC || !TRWC || !TBLWC || !TBRWC) return;
    TLWC->motorTorque = speed;
    TRWC->motorTorque = speed;
    TBLWC->motorTorque = speed;
    TBRWC->motorTorque = speed;
}

}  // namespace tv
