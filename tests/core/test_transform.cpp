/*
 * Checks the transform hierarchy: conversion between Euler angles and rotations, world and local
 * poses, reparenting, and the cached world pose with its version number. Most tests build a small
 * tree in a new scene, change one transform and compare world values of it or its descendants. For
 * the cache tests the expected matrix is recomputed from local matrices alone, so a stale cached
 * value can't agree with itself. The expected values rest on forward being +z, right being +x and
 * angles being in degrees.
 */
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

// Results are brought into 0 to 360: a pitch of -10 comes back as 350, a roll of -15 as 345 and a
// heading of 370 as 10. The wider tolerance leaves room for float error on the way through a
// quaternion and back.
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
    // A heading of 90 takes forward (+z) to right (+x). The next line fixes the sign of pitch,
    // where positive looks down.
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
    // Looking along (0, -5, 10) tilts up by about 27 degrees, so its y is about 0.89. A flipped or
    // rolled camera would fail this check or the next one.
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

    // By default the world pose is kept, so the local pose is what changes. Under a parent of
    // scale 2 the child's local scale has to become 0.5 for its world scale to stay 1.
    implement->transform().setParent(&tractor->transform());
    expectNear(implement->transform().position(), {10, 1, 2});
    EXPECT_NEAR(implement->transform().eulerAngles().y, 45.f, 1e-3f);
    expectNear(implement->transform().lossyScale(), {1, 1, 1});
    // The implement left the root list when it became a child; only the tractor is still a root.
    EXPECT_EQ(s.roots().size(), 1u);

    // A move along the tractor's own axes turns with it but is not multiplied by its scale of 2: x
    // goes from 10 to 11, not 12.
    tractor->transform().translate({0, 0, 1}, Space::Self);  // forward is +x after the turn
    expectNear(tractor->transform().position(), {11, 0, 5});
    expectNear(implement->transform().position(), {11, 1, 2});

    // Detaching keeps the world pose too, and the implement becomes a root again.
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
    // The point lies (0, 0, 5) from the object. After the 90 degree turn local right points along
    // world -z, so in local axes that is -5 on x.
    expectNear(o->transform().inverseTransformPoint({1, 2, 8}), {-5, 0, 0});
    // Two units along local forward are two along world +x, plus the position (1, 2, 3).
    expectNear(o->transform().transformPoint({0, 0, 2}), {3, 2, 3});
    // Another 90 degrees about world up makes 180 in total, so forward now points to -z.
    o->transform().rotate(kUp, 90, Space::World);
    expectNear(o->transform().forward(), {0, 0, -1});
}

TEST(Transform, ParentingIntoOwnSubtreeIsRefused) {
    Engine e;
    auto& s = e.newScene("t");
    GameObject* a = s.createObject("a");
    GameObject* b = s.createObject("b", a);
    // Since b is a child of a, accepting this would close a loop, and walks up the parent chain
    // such as chainMatrix would never end. The call leaves both links as they were.
    a->transform().setParent(&b->transform());
    EXPECT_EQ(a->transform().parent(), nullptr);
    EXPECT_EQ(b->transform().parent(), &a->transform());
}

namespace {
// The world matrix worked out from scratch, up the whole parent chain.
Mat4 chainMatrix(const Transform& t) {
    // Reads only local matrices, never a cached world value. The parent's matrix stands on the
    // left, so a point goes through the child's transform first.
    return t.parent() ? chainMatrix(*t.parent()) * t.localMatrix() : t.localMatrix();
}
// glm matrices are indexed by column first, then row.
void expectMatrixNear(const Mat4& a, const Mat4& b) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) EXPECT_NEAR(a[c][r], b[c][r], 1e-4f) << "column " << c << " row " << r;
}
}  // namespace

TEST(Transform, CachedWorldPoseFollowsEveryChangeAboveIt) {
    // Each change acts on something above the leaf, never on the leaf itself, so the leaf must
    // notice changes made to its ancestors. The lambdas capture nothing, which lets them convert
    // to plain function pointers.
    struct Case {
        const char* what;
        void (*change)(Transform& root, Transform& mid, Transform& other);
    } cases[] = {
        {"root local position", [](Transform& r, Transform&, Transform&) { r.setLocalPosition({3, 1, -2}); }},
        {"root local rotation", [](Transform& r, Transform&, Transform&) { r.setLocalRotation(fromEuler({0, 40, 0})); }},
        {"root local scale", [](Transform& r, Transform&, Transform&) { r.setLocalScale({2, 1, 0.5f}); }},
        {"mid euler angles", [](Transform&, Transform& m, Transform&) { m.setLocalEulerAngles({10, 0, 30}); }},
        {"mid world position", [](Transform&, Transform& m, Transform&) { m.setPosition({-5, 2, 7}); }},
        {"mid world rotation", [](Transform&, Transform& m, Transform&) { m.setRotation(fromEuler({0, -70, 5})); }},
        {"mid rotate and translate", [](Transform&, Transform& m, Transform&) {
             m.rotate({0, 25, 0});
             m.translate({1, 0, 2});
         }},
        {"mid moved under another parent, pose kept", [](Transform&, Transform& m, Transform& o) { m.setParent(&o, true); }},
        {"mid moved under another parent, local kept", [](Transform&, Transform& m, Transform& o) { m.setParent(&o, false); }},
        {"mid made a root", [](Transform&, Transform& m, Transform&) { m.setParent(nullptr, false); }},
        {"the other parent moves after the leaf moved under it", [](Transform&, Transform& m, Transform& o) {
             // Reading mid's position between the two changes refills its cache under the new
             // parent. Moving that parent afterwards must make the cache out of date once more.
             m.setParent(&o, false);
             (void)m.position();
             o.setLocalPosition({0, 9, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, so no change carries over into the next one.
        Engine e;
        auto& s = e.newScene("t");
        GameObject* root = s.createObject("root");
        GameObject* mid = s.createObject("mid", root);
        GameObject* leaf = s.createObject("leaf", mid);
        GameObject* other = s.createObject("other");
        root->transform().setLocalPosition({1, 0, 0});
        mid->transform().setLocalRotation(fromEuler({0, 90, 0}));
        mid->transform().setLocalPosition({0, 0, 2});
        leaf->transform().setLocalPosition({0, 1, 1});
        other->transform().setLocalPosition({-4, 0, 4});
        other->transform().setLocalRotation(fromEuler({0, 180, 0}));
        // Read everything once so the caches are filled before the change.
        expectMatrixNear(leaf->transform().localToWorldMatrix(), chainMatrix(leaf->transform()));
        // Taken after the caches are filled, so a different value later can come only from the
        // change under test.
        const uint32_t before = leaf->transform().worldVersion();

        c.change(root->transform(), mid->transform(), other->transform());

        const Transform& t = leaf->transform();
        expectMatrixNear(t.localToWorldMatrix(), chainMatrix(t));
        expectMatrixNear(t.worldToLocalMatrix(), glm::inverse(chainMatrix(t)));
        // Column 3 of the matrix holds the translation.
        expectNear(t.position(), Vec3(chainMatrix(t)[3]));
        // World scale is the product of scales, component by component, up the chain.
        expectNear(t.lossyScale(), t.parent()->lossyScale() * t.localScale());
        // A w of 0 keeps translation out of a direction, and normalising removes the scale.
        expectNear(t.forward(), Vec3(glm::normalize(chainMatrix(t) * Vec4(kForward, 0))));
        EXPECT_NE(t.worldVersion(), before);
    }
}

TEST(Transform, StillObjectsKeepTheirWorldVersionWhileOthersMove) {
    Engine e;
    auto& s = e.newScene("t");
    GameObject* a = s.createObject("a");
    GameObject* aChild = s.createObject("child", a);
    GameObject* b = s.createObject("b");
    const uint32_t still = aChild->transform().worldVersion();
    for (int i = 0; i < 5; ++i) {
        b->transform().setLocalPosition({float(i), 0, 0});
        (void)b->transform().localToWorldMatrix();
        (void)aChild->transform().position();
    }
    // Neither moving an unrelated object nor reading a pose may raise this version; code that
    // compares versions could otherwise not tell still objects from moving ones.
    EXPECT_EQ(aChild->transform().worldVersion(), still);
    const uint32_t moving = b->transform().worldVersion();
    b->transform().setLocalPosition({9, 0, 0});
    // The new version shows without the matrix being read in between.
    EXPECT_NE(b->transform().worldVersion(), moving);

    // A copy made from a moved original starts from its own pose, not a stale cache.
    GameObject* copy = s.instantiate(*a, Vec3(5, 0, 5), fromEuler({0, 90, 0}));
    // The child has no local offset, so it has to sit exactly where the copied parent was placed.
    const Transform& cc = *copy->transform().child(0);
    expectNear(cc.position(), Vec3(5, 0, 5));
    expectMatrixNear(cc.localToWorldMatrix(), chainMatrix(cc));
}
