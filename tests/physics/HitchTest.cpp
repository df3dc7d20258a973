// An implement carried on two hinges: one on the implement's own body, one on a part of it that is
// re-parented under the tractor when it joins. Joined at run time, it must not jump, fight itself,
// lift the tractor or drift from its hitch, on flat ground and across a slope, at every speed.
#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/HingeJoint.h"

using namespace tv;
using namespace tvtest;

namespace {

Vec3 slopeGravity(float degrees, Vec3 downhill) {
    const float a = degrees * kDeg2Rad;
    return Vec3(0, -kG * std::cos(a), 0) + glm::normalize(downhill) * (kG * std::sin(a));
}

bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct Implement {
    GameObject* object = nullptr;  // the body, carrying the left hinge
    GameObject* rightPin = nullptr;  // a part of it, carrying the right hinge
    Rigidbody* body = nullptr;
    HingeJoint* left = nullptr;
    HingeJoint* right = nullptr;
};

struct HitchTest : PhysicsFixture {
    // A 400 kg implement at `at` with its pins at the front, 0.5 m either side of its middle.
    Implement implement(Vec3 at) {
        Implement m;
        m.object = box("Implement", at, Vec3(2.2f, 0.6f, 1.1f), 400);
        m.object->getComponent<BoxCollider>()->center = Vec3(0, 0.3f, 0);
        m.body = m.object->getComponent<Rigidbody>();
        m.body->sleepThreshold = 0;
        m.left = m.object->addComponent<HingeJoint>();
        m.left->anchor = Vec3(-0.5f, 0.4f, 0.7f);
        m.rightPin = scene->createObject("RightPin", m.object);
        m.rightPin->transform().setLocalPosition(Vec3(0.5f, 0.4f, 0.7f));
        m.right = m.rightPin->addComponent<HingeJoint>();
        for (HingeJoint* h : {m.left, m.right}) {
            h->useLimits = true;  // carried, not trailed: it only flexes a degree about the pins
            h->minLimit = -1;
            h->maxLimit = 1;
            h->solverIterations = 8;  // the field implements' setting: cheaper, and must still hold
        }
        return m;
    }
    // What a hitch does: connect the joint on `hitch` and make `hitch` a child of the tractor.
    static void join(GameObject* hitch, Vehicle& v) {
        hitch->getComponent<HingeJoint>()->setConnectedBody(v.body);
        hitch->transform().setParent(&v.object->transform(), true);
    }
    // The implement's pins, world, from its body; the tractor's, from where they were at joining.
    static Vec3 pinWorld(const Implement& m, float side) {
        return m.body->position() + m.body->rotation() * Vec3(0.5f * side, 0.4f, 0.7f);
    }
};

}  // namespace

TEST_F(HitchTest, BothHingesJoinAMovingTractorWithoutAJumpAndTheRightOneStaysOnTheImplement) {
    world().setGravity(Vec3(0));
    Vehicle v = vehicle(Vec3(0, 0.5f, 0));
    v.body->setVelocity(Vec3(0, 0, -1.2f));  // backing onto the implement
    Implement m = implement(Vec3(0.05f, 0.8f, -3.1f));
    steps(5);
    ASSERT_TRUE(m.left->isConnected());
    ASSERT_TRUE(m.right->isConnected());  // both pinned where the implement stands
    const Vec3 before = m.body->position();

    join(m.object, v);
    EXPECT_LT(glm::length(m.object->transform().position() - before), 1e-4f) << "world pose kept";
    steps(1);
    EXPECT_LT(glm::length(m.body->position() - before), 0.05f);
    // The right pin arrives a few steps later; until then the implement rides on its left hinge.
    steps(4);
    join(m.rightPin, v);
    float maxSpeed = 0;
    for (int i = 0; i < 20; ++i) {
        steps(1);
        maxSpeed = std::max(maxSpeed, glm::length(m.body->velocity()));
    }
    EXPECT_LT(maxSpeed, 1.5f) << "no kick from the second join";
    EXPECT_LT(m.left->anchorError(), 0.01f);
    EXPECT_LT(m.right->anchorError(), 0.01f);
    EXPECT_NEAR(m.body->velocity().z, v.body->velocity().z, 0.05f);
    // The part's transform now follows the tractor; its joint still acts on the implement's body.
    EXPECT_EQ(m.rightPin->transform().parent(), &v.object->transform());
    m.left->setEnabled(false);
    v.body->setVelocity(Vec3(0.8f, 0, 1.5f));
    seconds(1);
    EXPECT_LT(m.right->anchorError(), 0.01f);
    EXPECT_LT(glm::length(m.body->velocity() - v.body->getPointVelocity(m.body->position())), 0.05f)
        << "it moves as a part of the tractor";
    EXPECT_LT(glm::length(m.object->transform().position() - m.body->position()), 1e-3f)
        << "the implement's transform shows its own body, not its parent's motion";
}

struct DriveCase {
    const char* name;
    float sideSlope;  // degrees, downhill to the tractor's right
    float cap;        // m/s: a gear's speed cap
    float torque;     // N·m per rear wheel
};

class HitchedDriveTest : public HitchTest, public testing::WithParamInterface<DriveCase> {};

TEST_P(HitchedDriveTest, SixtySecondsOfDrivingKeepTheImplementOnItsPinsAndTheTractorUpright) {
    const DriveCase& c = GetParam();
    ground();
    Vehicle v = vehicle(Vec3(0, 0.05f, 0));
    Implement m = implement(Vec3(0, 0.65f, -2.9f));
    join(m.object, v);
    join(m.rightPin, v);
    const Vec3 g = slopeGravity(c.sideSlope, Vec3(1, 0, 0));
    world().setGravity(g);
    const Vec3 up = -glm::normalize(g);
    seconds(1);
    // Where the pins sit on the tractor, once settled.
    const Vec3 pinL = v.object->transform().inverseTransformPoint(pinWorld(m, -1));
    const Vec3 pinR = v.object->transform().inverseTransformPoint(pinWorld(m, 1));

    auto* hook = scene->createObject("Driver")->addComponent<FixedHook>();
    int k = 0;
    hook->fn = [&] {
        // A wide weaving circle, so the drive goes up, down and across the slope.
        v.setMotor(0, v.forwardSpeed() < c.cap ? c.torque : 0.f);
        v.setSteer(7.f + 4.f * std::sin(float(k++) * 0.01f));
    };
    float worstPin = 0, lowestUp = 1;
    bool allFinite = true;
    const int n = int(60 / fixedStep);
    for (int i = 0; i < n; ++i) {
        steps(1);
        allFinite = allFinite && finite(v.body->position()) && finite(m.body->position()) && finite(m.body->velocity());
        if (!allFinite) break;
        const Transform& t = v.object->transform();
        worstPin = std::max({worstPin, glm::length(pinWorld(m, -1) - t.transformPoint(pinL)),
                             glm::length(pinWorld(m, 1) - t.transformPoint(pinR))});
        lowestUp = std::min(lowestUp, glm::dot(v.body->rotation() * kUp, up));
    }
    ASSERT_TRUE(allFinite);
    EXPECT_LT(worstPin, 0.1f);
    EXPECT_GT(lowestUp, std::cos(25.f * kDeg2Rad)) << "the tractor stays upright";
    EXPECT_GT(glm::length(v.body->velocity()), 0.5f * c.cap) << "it really drove";
    for (auto* w : v.wheels) EXPECT_TRUE(w->isGrounded()) << "no wheel lifted by the implement";
}

// The four gears' caps and pulls, on flat ground and across an 8 degree slope.
INSTANTIATE_TEST_SUITE_P(Gears, HitchedDriveTest,
                         testing::Values(DriveCase{"flat1", 0, 2.2f, 2600}, DriveCase{"flat2", 0, 4.2f, 2200},
                                         DriveCase{"flat3", 0, 6.1f, 1800}, DriveCase{"flat4", 0, 8.3f, 1500},
                                         DriveCase{"side1", 8, 2.2f, 2600}, DriveCase{"side2", 8, 4.2f, 2200},
                                         DriveCase{"side3", 8, 6.1f, 1800}, DriveCase{"side4", 8, 8.3f, 1500}),
                         [](const auto& i) { return std::string(i.param.name); });
