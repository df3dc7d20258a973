// The throttle-driven and the fixed-torque trolleys.
#include <gtest/gtest.h>

#include "RigFixture.h"
#include "vehicle/BigFourtyreTrolly.h"
#include "vehicle/SmallTwoTyreTrolly.h"
#include "vehicle/TraleeEngine.h"

using namespace tv;
using namespace tv::test;

namespace {

class TrolleyTest : public RigTest {};

}  // namespace

// No ground is made, so the torques are checked as written to the wheels, whether or not these
// touch anything.
TEST_F(TrolleyTest, ThrottleTrolleyFollowsTheAxisFixedOnesIgnoreIt) {
    TrolleyRig small = trolley({0, 0, 0});
    TrolleyRig driven = trolley({5, 0, 0});
    // This body gets wheels but no Rigidbody of its own, as only its torque values are read.
    GameObject* bigBody = scene->createObject("BigTrolley");
    WheelCollider* big[4] = {wheel(bigBody, "TLWC", {-1, 0, 1}, 0.4f), wheel(bigBody, "TRWC", {1, 0, 1}, 0.4f),
                             wheel(bigBody, "TBLWC", {-1, 0, -1}, 0.4f), wheel(bigBody, "TBRWC", {1, 0, -1}, 0.4f)};
    auto* four = add<BigFourtyreTrolly>(bigBody, "BigFourtyreTrolly");
    four->TLWC = big[0];
    four->TRWC = big[1];
    four->TBLWC = big[2];
    four->TBRWC = big[3];
    four->speed = 40;
    auto* two = add<SmallTwoTyreTrolly>(small.body, "SmallTwoTyreTrolly");
    two->TLWC = small.TLWC;
    two->TRWC = small.TRWC;
    two->speed = 25;
    auto* pusher = add<TraleeEngine>(driven.body, "TraleeEngine");
    pusher->TLWC = driven.TLWC;
    pusher->TRWC = driven.TRWC;
    pusher->speed = 300;
    // Reverse, rest, half and full throttle: the driven wheels should get -300, 0, 150 and 300,
    // while the others stay at 40 and 25 even when the axis is 0.
    for (float axis : {-1.f, 0.f, 0.5f, 1.f}) {
        SCOPED_TRACE(axis);
        setVertical(axis);
        // The new axis value reaches the wheels when the components run in this frame.
        frames(1);
        EXPECT_FLOAT_EQ(driven.TLWC->motorTorque, axis * 300);
        EXPECT_FLOAT_EQ(driven.TRWC->motorTorque, axis * 300);
        for (WheelCollider* w : big) EXPECT_EQ(w->motorTorque, 40.f);
        EXPECT_EQ(small.TLWC->motorTorque, 25.f);
        EXPECT_EQ(small.TRWC->motorTorque, 25.f);
    }
}
