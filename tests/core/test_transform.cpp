#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

using namespace tv;

namespace {
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Euler, RoundTripsEachAngleIn0To360) {
    struct Case {
        Vec3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},       {{10, 0, 0}, {10, 0, 0}},     {{-10, 0, 0}, {350, 0, 0}},
        {{0, 90, 0}, {0, 90, 0}},     {{0, -90, 0}, {0, 270, 0}},   {{0, 0, 30}, {0, 0, 30}},
        {{20, 135, -15}, {20, 135, 345}}, {{45, 200, 10}, {45, 200, 10}}, {{0, 370, 0}, {0, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.in.x << "," << c.in.y << "," << c.in.z);
        expectNear(toEuler(fromEuler(c.in)), c.out, 2e-3f);
    }
}

TEST(Euler, PositiveHeadingTurnsRightAndPositivePitchTipsForwardDown) {
    expectNear(fromEuler({0, 90, 0}) * kForward, kRight);
    expectNear(fromEuler({90, 0, 0}) * kForward, {0, -1, 0});
    // Composition is heading * pitch * roll: roll first, in the body's own frame.
    expectNear(fromEuler({0, 90, 90}) * kRight, fromEuler({0, 90, 0}) * (fromEuler({0, 0, 90}) * kRight));
}

TEST(Transform, LookAtPointsForwardAtTargetWithUpKept) {
    Engine e;
    auto& s = e.newScene("t");
    GameObject* o = s.createObject("cam");
    o->transform().setPosition({0, 5, -10});
    o->transform().lookAt({0, 0, 0});
    expectNear(o->transform().forward(), glm::normalize(Vec3(0, -5, 10)));
    EXPECT_GT(o->transform().up().y, 0.8f);
    EXPECT_NEAR(o->transform().right().y, 0.f, 1e-5f);
}

TEST(Transform, ReparentKeepsWorldPoseAndChildFollowsParent) {
    Engine e;
    auto& s = e.newScene("t");
    GameObject* tractor = s.createObject("Tractor");
    GameObject* implement = s.createObject("Rotavator");
    tractor->transform().setPosition({10, 0, 5});
    tractor->transform().setEulerAngles({0, 90, 0});
    tractor->transform().setLocalScale({2, 2, 2});
    implement->transform().setPosition({10, 1, 2});
    implement->transform().setEulerAngles({0, 45, 0});

    implement->transform().setParent(&tractor->transform());
    expectNear(implement->transform().position(), {10, 1, 2});
    EXPECT_NEAR(implement->transform().eulerAngles().y, 45.f, 1e-3f);
    expectNear(implement->transform().lossyScale(), {1, 1, 1});
    EXPECT_EQ(s.roots().size(), 1u);

    tractor->transform().translate({0, 0, 1}, Space::Self);  // forward is +x after the turn
    expectNear(tractor->transform().position(), {11, 0, 5});
    expectNear(implement->transform().position(), {11, 1, 2});

    implement->transform().setParent(nullptr);
    expectNear(implement->transform().position(), {11, 1, 2});
    EXPECT_EQ(s.roots().size(), 2u);
}

TEST(Transform, DirectionsIntoAndOutOfLocalAxes) {
    Engine e;
    auto& s = e.newScene("t");
    GameObject* o = s.createObject("o");
    o->transform().setPosition({1, 2, 3});
    o->transform().setEulerAngles({0, 90, 0});
    expectNear(o->transform().transformDirection(kForward), kRight);
    expectNear(o->transform().inverseTransformDirection(kRight), kForward);
    expectNear(o->transform().inverseTransformPoint({1, 2, 8}), {-5, 0, 0});
    expectNear(o->transform().transformPoint({0, 0, 2}), {3, 2, 3});
    o->transform().rotate(kUp, 90, Space::World);
    expectNear(o->transform().forward(), {0, 0, -1});
}

TEST(Transform, ParentingIntoOwnSubtreeIsRefused) {
    Engine e;
    auto& s = e.newScene("t");
    GameObject* a = s.createObject("a");
    GameObject* b = s.createObject("b", a);
    a->transform().setParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().parent(), &a->transform());
}
