// The trailer body: centre of mass and smooth motion, creep torque on grounded wheels, visual
// wheels, and the switch that also drives its turn signals and coupling.
#include <gtest/gtest.h>

#include "RigFixture.h"
#include "platform/core/Log.h"
#include "platform/physics/SpringJoint.h"
#include "tractors/FlashLight.h"
#include "vehicle/Trailer.h"

using namespace tv;
using namespace tv::test;

namespace {

class TrailerTest : public RigTest {
protected:
    Trailer* trailerOn(TrolleyRig& t) {
        auto* tr = add<Trailer>(t.body, "Trailer");
        tr->Wheel_Colliders = {t.TLWC, t.TRWC};
        tr->Wheel_Transforms = {t.leftVisual, t.rightVisual};
        return tr;
    }
};

}  // namespace

TEST_F(TrailerTest, TrailerStartSetsCentreOfMassAndSmoothMotion) {
    ground();
    TrolleyRig t = trolley();
    auto* tr = trailerOn(t);
    tr->centerOfMass = {0, -0.2f, 0.5f};
    ASSERT_FALSE(t.rb->interpolate);
    frames(1);
    EXPECT_TRUE(t.rb->interpolate);
    Vec3 c = t.rb->localCenterOfMass();
    EXPECT_NEAR(c.y, -0.2f, 1e-5);
    EXPECT_NEAR(c.z, 0.5f, 1e-5);
}

// Switched on, a grounded wheel creeps with 0.5 N·m and one in the air gets 0; switched off, nothing
// is written, so the last torques stay.
TEST_F(TrailerTest, CreepTorqueOnlyOnGroundedWheelsWhileSwitchedOn) {
    // Only the left wheel has ground under it; the trolley cannot tip, so the right one hangs free.
    ground({-1.5f, -0.5f, 0}, {2, 1, 4}, "LeftPad");
    TrolleyRig t = trolley();
    auto* tr = trailerOn(t);
    tr->isActive = true;
    frames(25);
    ASSERT_TRUE(t.TLWC->isGrounded());
    ASSERT_FALSE(t.TRWC->isGrounded());
    EXPECT_EQ(t.TLWC->motorTorque, 0.5f);
    EXPECT_EQ(t.TRWC->motorTorque, 0.f);

    // Ground arrives under the right wheel: it creeps too.
    GameObject* pad = ground({1.5f, -0.5f, 0}, {2, 1, 4}, "RightPad");
    frames(3);
    ASSERT_TRUE(t.TRWC->isGrounded());
    EXPECT_EQ(t.TRWC->motorTorque, 0.5f);

    // Off: the right wheel leaves the ground but keeps its last torque.
    call(*tr, "SetActive", true);
    call(*tr, "SetActive", false);
    EXPECT_FALSE(tr->isActive);
    scene->destroy(pad);
    frames(3);
    ASSERT_FALSE(t.TRWC->isGrounded());
    EXPECT_EQ(t.TRWC->motorTorque, 0.5f);
    EXPECT_EQ(t.TLWC->motorTorque, 0.5f);
}

// Rolled along the ground, each visual wheel sits on its collider and has turned by distance / radius.
TEST_F(TrailerTest, VisualWheelsTurnWithGroundSpeed) {
    ground();
    TrolleyRig t = trolley();
    auto* tr = trailerOn(t);
    frames(25);  // settle on the springs
    t.rb->setVelocity({0, 0, 2});
    frames(10);  // the wheels take up the roll
    Quat startLeft = t.leftVisual->transform().rotation();
    float z0 = t.body->transform().position().z;
    frames(20);
    float travelled = t.body->transform().position().z - z0;
    ASSERT_GT(travelled, 0.4f);
    ASSERT_LT(travelled, 0.4f * 3.1f);  // under half a turn, so the angle reads back unambiguously
    for (auto [wheel, visual] : {std::pair{t.TLWC, t.leftVisual}, std::pair{t.TRWC, t.rightVisual}}) {
        Vec3 p;
        Quat q;
        wheel->getWorldPose(p, q);
        EXPECT_NEAR(glm::distance(visual->transform().position(), p), 0, 1e-4);
        EXPECT_NEAR(std::abs(glm::dot(visual->transform().rotation(), q)), 1, 1e-5);
    }
    float turned = 2 * std::acos(std::min(1.f, std::abs(glm::dot(startLeft, t.leftVisual->transform().rotation()))));
    EXPECT_NEAR(turned, travelled / 0.4f, 0.05f);
    (void)tr;
}

TEST_F(TrailerTest, SetActiveSwitchesTurnSignalsAndCouplingCollision) {
    TrolleyRig tractorSide = trolley({0, 0, 4});
    TrolleyRig t = trolley();
    auto* tr = trailerOn(t);
    auto* flash = add<FlashLight>(t.body, "FlashLight");
    auto* joint = t.body->addComponent<SpringJoint>();
    joint->connectedBody = tractorSide.rb;
    frames(1);
    for (bool state : {true, false, true}) {
        SCOPED_TRACE(state);
        call(*tr, "SetActive", state);
        EXPECT_EQ(tr->isActive, state);
        EXPECT_EQ(flash->isActive, state);
        EXPECT_EQ(joint->enableCollision, state);
    }
}

TEST_F(TrailerTest, TrailerShortOfWheelsOrTransformsDoesNotCrash) {
    ground();
    TrolleyRig t = trolley();
    auto* tr = trailerOn(t);
    tr->Wheel_Transforms = {t.leftVisual};  // one visual wheel for two colliders
    tr->isActive = true;
    TrolleyRig bare = trolley({4, 0, 0});
    auto* empty = add<Trailer>(bare.body, "Trailer");
    empty->isActive = true;
    LogCapture logs;
    frames(10);
    EXPECT_EQ(logs.lines(), 2);  // one line each, at start
    EXPECT_TRUE(logs.contains("Wheel_Transforms"));
    EXPECT_EQ(t.TRWC->motorTorque, 0.5f);  // the wheel without a visual still creeps
    call(*empty, "SetActive", false);  // no turn signals, no joint: a line each, nothing else
    EXPECT_EQ(logs.lines(), 4);
}
