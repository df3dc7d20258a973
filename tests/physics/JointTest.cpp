// Hinge joints attached at run time and spring joints whose collision is switched.
#include <cmath>
#include <string>

#include "PhysicsFixture.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/SpringJoint.h"

using namespace tv;
using namespace tvtest;

namespace {
struct JointTest : PhysicsFixture {};
}  // namespace

struct SpringCase {
    float minDistance, maxDistance;
    float settled;  // expected anchor distance from rest once collision is off
};

class SpringToggleTest : public PhysicsFixture, public testing::WithParamInterface<SpringCase> {};

TEST_P(SpringToggleTest, SwitchingCollisionOffLetsTheSpringSettle) {
    world().setGravity(Vec3(0));
    GameObject* post = box("Post", Vec3(0), Vec3(2), 500);
    post->getComponent<Rigidbody>()->isKinematic = true;
    // Overlapping the post by half a metre, with the spring at rest where it stands.
    GameObject* cart = box("Cart", Vec3(0, 0, 1.5f), Vec3(2), 1200);
    cart->getComponent<Rigidbody>()->sleepThreshold = 0;
    auto* spring = cart->addComponent<SpringJoint>();
    spring->connectedBody = post->getComponent<Rigidbody>();
    spring->spring = 50000;
    spring->damper = 15000;
    spring->minDistance = GetParam().minDistance;
    spring->maxDistance = GetParam().maxDistance;
    spring->enableCollision = true;
    seconds(1.5);
    ASSERT_TRUE(spring->isConnected());
    // The contact holds the cart out of the post, against the spring.
    EXPECT_GT(spring->anchorError(), 0.4f);

    spring->setEnableCollision(false);
    seconds(1);
    EXPECT_NEAR(spring->anchorError(), GetParam().settled, 0.01f);

    spring->setEnableCollision(true);
    seconds(1);
    EXPECT_GT(spring->anchorError(), 0.4f);
}

INSTANTIATE_TEST_SUITE_P(Bands, SpringToggleTest,
                         testing::Values(SpringCase{0, 0, 0}, SpringCase{0, 0.25f, 0.25f}));

TEST_F(JointTest, HingeAttachedAtRunTimeHoldsWithoutAJerk) {
    world().setGravity(Vec3(0));
    GameObject* tractor = box("Tractor", Vec3(0, 1, 0), Vec3(1.6f, 1, 3.4f), 3000);
    auto* trb = tractor->getComponent<Rigidbody>();
    trb->sleepThreshold = 0;
    trb->angularDrag = 0;
    trb->setVelocity(Vec3(0, 0, 3));
    GameObject* rotavator = box("RotavatorLeft", Vec3(0.1f, 1, -3.0f), Vec3(2, 0.6f, 1.2f), 400);
    auto* rrb = rotavator->getComponent<Rigidbody>();
    rrb->sleepThreshold = 0;
    auto* hinge = rotavator->addComponent<HingeJoint>();
    hinge->anchor = Vec3(0, 0, 0.9f);
    hinge->axis = Vec3(1, 0, 0);
    hinge->connectedBody = nullptr;  // pinned where it stands until hitched
    steps(10);
    ASSERT_TRUE(hinge->isConnected());
    const Vec3 before = rrb->position();
    EXPECT_LT(glm::length(rrb->velocity()), 1e-3f);

    // What a hitch behaviour does when the tractor's trigger meets it.
    hinge->setConnectedBody(trb);
    rotavator->transform().setParent(&tractor->transform(), true);
    EXPECT_LT(glm::length(rotavator->transform().position() - before), 1e-4f);
    float maxSpeed = 0;
    for (int i = 0; i < 10; ++i) {
        steps(1);
        maxSpeed = std::max(maxSpeed, glm::length(rrb->velocity()));
        if (i == 0) {
            EXPECT_LT(glm::length(rrb->position() - before), 3.f * float(fixedStep) + 0.01f);
        }
    }
    EXPECT_LT(hinge->anchorError(), 0.01f);
    EXPECT_LT(maxSpeed, 3.3f);
    EXPECT_GT(rrb->velocity().z, 2.7f);  // it goes along with the tractor
    // Parented under the tractor, its transform still shows its own body's pose.
    EXPECT_LT(glm::length(rotavator->transform().position() - rrb->position()), 1e-3f);
}

TEST_F(JointTest, HingeWithoutAnchorsFromThePosesSnapsTheImplementIn) {
    world().setGravity(Vec3(0));
    GameObject* tractor = box("Tractor", Vec3(0, 1, 0), Vec3(1.6f, 1, 3.4f), 3000);
    GameObject* imp = box("Cultivator", Vec3(0.3f, 1.2f, -3.5f), Vec3(2, 0.6f, 1.2f), 400);
    auto* hinge = imp->addComponent<HingeJoint>();
    hinge->anchor = Vec3(0, 0, 1.0f);
    hinge->autoConfigureConnectedAnchor = false;
    hinge->connectedAnchor = Vec3(0, 0, -2.0f);  // the tractor's hitch point
    hinge->connectedBody = tractor->getComponent<Rigidbody>();
    steps(1);
    ASSERT_TRUE(hinge->isConnected());
    EXPECT_LT(hinge->anchorError(), 0.01f);
    Vec3 anchorWorld = imp->getComponent<Rigidbody>()->position() + Vec3(0, 0, 1.0f);
    EXPECT_NEAR(anchorWorld.z, -2.0f, 0.02f);
    EXPECT_NEAR(anchorWorld.x, 0.f, 0.02f);
}

// Two hinges between the same two bodies: coaxial ones share one constraint, so the test is that
// the pair still holds exactly what both hinges together hold, and goes on holding when one leaves.
struct PairCase {
    const char* name;
    Vec3 secondAxis;       // the first hinge's axis is x
    bool firstLimited;     // ±60° on the first
    float secondLimit;     // ± this on the second, degrees (0: none)
    float maxSwing;        // with both: the most it may swing under gravity, degrees
    float maxSwingAlone;   // with the second disabled: 0 to skip, else at least this much
};

class HingePairTest : public PhysicsFixture, public testing::WithParamInterface<PairCase> {};

TEST_P(HingePairTest, TheBodyHoldsByBothHingesAndByTheOneLeft) {
    const PairCase& c = GetParam();
    GameObject* frame = box("Frame", Vec3(0, 2, 0), Vec3(3, 0.2f, 0.2f), 100);
    frame->getComponent<Rigidbody>()->isKinematic = true;
    // A leaf reaching 1 m out from the pins: gravity swings it down about x.
    GameObject* leaf = box("Leaf", Vec3(0, 2, 1), Vec3(2, 0.1f, 1.6f), 50);
    auto* lrb = leaf->getComponent<Rigidbody>();
    lrb->sleepThreshold = 0;
    auto* first = leaf->addComponent<HingeJoint>();
    first->anchor = Vec3(-0.8f, 0, -1);
    first->axis = Vec3(1, 0, 0);
    first->useLimits = c.firstLimited;
    first->minLimit = -60;
    first->maxLimit = 60;
    GameObject* pin = scene->createObject("Pin", leaf);
    pin->transform().setLocalPosition(Vec3(0.8f, 0, -1));
    auto* second = pin->addComponent<HingeJoint>();
    second->axis = c.secondAxis;
    second->useLimits = c.secondLimit > 0;
    second->minLimit = -c.secondLimit;
    second->maxLimit = c.secondLimit;
    first->connectedBody = second->connectedBody = frame->getComponent<Rigidbody>();
    steps(1);
    ASSERT_TRUE(first->isConnected());
    ASSERT_TRUE(second->isConnected());

    auto swing = [&] {
        const Vec3 out = lrb->rotation() * Vec3(0, 0, 1);
        return std::atan2(-out.y, out.z) * kRad2Deg;  // downwards about x
    };
    seconds(2);
    EXPECT_LT(swing(), c.maxSwing) << c.name;
    EXPECT_LT(first->anchorError(), 0.02f) << c.name;
    EXPECT_LT(second->anchorError(), 0.02f) << c.name;
    EXPECT_NEAR(first->angle(), second->angle(), 0.5f) << "coaxial hinges turn together: " << c.name;
    if (c.maxSwingAlone > 0) {
        second->setEnabled(false);
        seconds(2);
        EXPECT_GT(swing(), c.maxSwingAlone) << "the first hinge alone lets it swing on: " << c.name;
        EXPECT_LT(first->anchorError(), 0.02f) << c.name;
    }
    // And the other way round: the first gone, the second holds on its own.
    second->setEnabled(true);
    first->setEnabled(false);
    seconds(2);
    EXPECT_TRUE(second->isConnected()) << c.name;
    EXPECT_LT(second->anchorError(), 0.02f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, HingePairTest,
    testing::Values(
        // Crossed axes together hold the leaf rigid; folding them into one would let it swing.
        PairCase{"crossed", Vec3(0, 1, 0), false, 0, 1, 0},
        // Coaxial: the tighter range rules, on either hinge.
        PairCase{"second limits", Vec3(1, 0, 0), false, 10, 12, 45},
        PairCase{"first limits", Vec3(1, 0, 0), true, 10, 12, 55}),
    [](const testing::TestParamInfo<PairCase>& i) {
        std::string s = i.param.name;
        for (char& ch : s) ch = ch == ' ' ? '_' : ch;
        return s;
    });
