/*
 * Writes the same speed value to both wheels each update, or to neither when one of them is unset.
 */
#include "vehicle/SmallTwoTyreTrolly.h"

#include "platform/physics/WheelCollider.h"

namespace tv {

void SmallTwoTyreTrolly::describe(Describe<SmallTwoTyreTrolly>& d) {
    FIELD(d, TLWC).required();
    FIELD(d, TRWC).required();
    FIELD(d, speed);
}

void SmallTwoTyreTrolly::update() {
    if (!TLWC || !TRWC) return;
    TLWC->motorTorque = speed;
    TRWC->motorTorque = speed;
}

}  // namespace tv
