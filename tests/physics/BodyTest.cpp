// Bodies and colliders as components: registration, drag, interpolation, compounds that follow
// their objects, kinematic bodies, centre of mass, queries.
#include "PhysicsFixture.h"
#include "platform/core/TypeRegistry.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"

using namespace tv;
using namespace tvtest;

namespace {
// The fixture adds nothing of its own; it gives these tests their own suite name, while the world,
// scene and stepping helpers come from PhysicsFixture.
struct BodyTest : PhysicsFixture {};
}  // namespace

// Checks the registry alone, without an engine or world, so it needs no fixture.
TEST(PhysicsTypes, EveryComponentIsRegisteredUnderItsClassName) {
    TypeRegistry reg;
    registerPhysicsTypes(reg);
    const char* names[] = {"Rigidbody",  "BoxCollider", "SphereCollider", "CapsuleCollider",
                           "MeshCollider", "WheelCollider", "HingeJoint",   "SpringJoint",
                           "Terrain",    "TerrainCollider", "PhysicsSettings"};
    for (const char* n : names) {
        // The assert leaves the test on a missing type, so neither create() here nor the field
        // lookups after the loop work on a null pointer.
        const TypeInfo* t = reg.find(std::string_view(n));
        ASSERT_NE(t, nullptr) << n;
        EXPECT_NE(t->create(), nullptr) << n;
    }
    // The names gameplay scenes write.
    const TypeInfo* wheel = reg.find(std::string_view("WheelCollider"));
    // Fields are looked up by their text name, so renaming one of these members without keeping
    // its registered name fails here.
    for (const char* f : {"motorTorque", "brakeTorque", "steerAngle", "radius", "suspensionDistance"})
        EXPECT_NE(wheel->findField(f), nullptr) << f;
    const TypeInfo* spring = reg.find(std::string_view("SpringJoint"));
    for (const char* f : {"connectedBody", "spring", "damper", "minDistance", "maxDistance", "enableCollision"})
        EXPECT_NE(spring->findField(f), nullptr) << f;
}

// With gravity off, drag is the one thing that changes the sled's speed, so the result can be
// compared with a closed formula.
TEST_F(BodyTest, LinearDragScalesVelocityEachStep) {
    world().setGravity(Vec3(0));
    GameObject* o = box("Sled", Vec3(0), Vec3(1), 100);
    auto* rb = o->getComponent<Rigidbody>();
    rb->drag = 0.5f;
    rb->setVelocity(Vec3(10, 0, 0));
    steps(50);
    // Each step multiplies the velocity by 1 - drag * dt, here 1 - 0.5 * 0.02 = 0.99. Fifty steps
    // give 10 * 0.99^50, about 6.05 m/s. The smooth exponential would give about 6.07, which is
    // outside the tolerance, so the per-step form itself is pinned down.
    EXPECT_NEAR(rb->velocity().x, 10 * std::pow(1 - 0.5f * 0.02f, 50.f), 1e-3f);
    // Changed on the fly, as gameplay does each frame.
    rb->drag = 0;
    // Taken after drag is set to zero but before stepping, so the ten steps that follow must leave
    // the speed exactly as it was.
    const float v = rb->velocity().x;
    steps(10);
    EXPECT_FLOAT_EQ(rb->velocity().x, v);
}

TEST_F(BodyTest, InterpolationShowsAPoseBetweenTheLastTwoSteps) {
    world().setGravity(Vec3(0));
    GameObject* a = box("Smooth", Vec3(0), Vec3(1), 10);
    GameObject* b = box("Plain", Vec3(0, 0, 5), Vec3(1), 10);
    auto* ra = a->getComponent<Rigidbody>();
    auto* rb = b->getComponent<Rigidbody>();
    ra->interpolate = true;
    ra->setVelocity(Vec3(1, 0, 0));
    rb->setVelocity(Vec3(1, 0, 0));
    steps(5);
    // Half-step frames: after an odd one half a step of time is owed.
    engine->runFrames(3, fixedStep / 2);
    // Three half-step frames make one and a half steps: one is simulated and half is left over.
    // The interpolated transform therefore trails the body by half a step, 1 m/s * 0.01 s = 0.01
    // m.
    const float shown = a->transform().position().x;
    EXPECT_NEAR(shown, ra->position().x - 0.5f * float(fixedStep), 1e-4f);
    // Without interpolation the transform shows the pose of the latest step, with no lag.
    EXPECT_FLOAT_EQ(b->transform().position().x, rb->position().x);
}

TEST_F(BodyTest, ColliderReparentedAtRunTimeJoinsItsNewBody) {
    world().setGravity(Vec3(0));
    GameObject* cart = box("Cart", Vec3(0), Vec3(1), 200);
    auto* crb = cart->getComponent<Rigidbody>();
    crb->setVelocity(Vec3(0, 0, 1));
    // A mass of 0 gives a collider with no body, which is why attachedRigidbody() is null until
    // the crate is put under the cart.
    GameObject* crate = box("Crate", Vec3(0, 0, 3), Vec3(0.5f), 0);
    auto* cc = crate->getComponent<BoxCollider>();
    steps(2);
    EXPECT_EQ(cc->attachedRigidbody(), nullptr);
    crate->transform().setParent(&cart->transform(), true);
    steps(1);
    EXPECT_EQ(cc->attachedRigidbody(), crb);
    // The cart moves at 1 m/s, so over the next 25 steps it covers 0.5 m. A crate that stayed
    // static would change this gap by that much; one that rides in the cart's compound keeps it.
    const float gap = crate->transform().position().z - cart->transform().position().z;
    steps(25);
    EXPECT_NEAR(crate->transform().position().z - cart->transform().position().z, gap, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(world().raycast(crate->transform().position() + Vec3(0, 3, 0), Vec3(0, -1, 0), 10, hit));
    // A hit on a compound names the child collider that was struck, not the cart's own box, while
    // the body it reports is the cart's.
    EXPECT_EQ(hit.collider, cc);
    EXPECT_EQ(hit.rigidbody, crb);
    // Taken off again: static where it was left.
    crate->transform().setParent(nullptr, true);
    // Read straight after the crate is detached, so it is the spot where the ray must still find
    // it ten steps later.
    const Vec3 left = crate->transform().position();
    steps(10);
    EXPECT_EQ(cc->attachedRigidbody(), nullptr);
    ASSERT_TRUE(world().raycast(left + Vec3(0, 3, 0), Vec3(0, -1, 0), 10, hit));
    EXPECT_EQ(hit.collider, cc);
}

TEST_F(BodyTest, ChildColliderMovedByItsObjectMovesInTheCompound) {
    world().setGravity(Vec3(0));
    GameObject* body = box("Implement", Vec3(0), Vec3(1), 300);
    // The arm has no Rigidbody of its own, so its sphere becomes a part of the parent body's
    // compound.
    GameObject* arm = scene->createObject("Arm", body);
    arm->transform().setLocalPosition(Vec3(2, 0, 0));
    arm->addComponent<SphereCollider>()->radius = 0.3f;
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(world().raycast(Vec3(2, 5, 0), Vec3(0, -1, 0), 10, hit));
    EXPECT_EQ(hit.collider, arm->getComponent<SphereCollider>());
    // An animation lifts the arm.
    arm->transform().setLocalPosition(Vec3(2, 1, 0));
    steps(1);
    ASSERT_TRUE(world().raycast(Vec3(2, 5, 0), Vec3(0, -1, 0), 10, hit));
    // The arm's centre is now at y 1 and the radius is 0.3, so the top is at 1.3. If the compound
    // kept the child pose from when it was built, the ray would hit at 0.3.
    EXPECT_NEAR(hit.point.y, 1.3f, 1e-3f);
}

TEST_F(BodyTest, KinematicBodyFollowsItsTransformAndPushes) {
    ground();
    GameObject* paddle = box("Paddle", Vec3(0, 0.5f, -2), Vec3(2, 1, 0.3f), 100);
    paddle->getComponent<Rigidbody>()->isKinematic = true;
    GameObject* crate = box("Crate", Vec3(0, 0.5f, 0), Vec3(1), 20);
    auto* mover = paddle->addComponent<FixedHook>();
    // Moves the paddle 0.04 m in each fixed step, 2 m/s at a step of 0.02 s. The transform is the
    // only thing written; the body has to pick up both its pose and its velocity from it.
    mover->fn = [&] { paddle->transform().translate(Vec3(0, 0, 2 * float(fixedStep)), Space::World); };
    seconds(2);
    // A hundred steps of 0.04 m carry it 4 m, from z -2 to 2. The tolerance leaves room for the
    // body being one step behind its transform.
    EXPECT_NEAR(paddle->getComponent<Rigidbody>()->position().z, -2 + 4, 0.05f);
    // Nobody sets this velocity: it comes from the distance moved per step, and contacts need it
    // to push the crate.
    EXPECT_NEAR(paddle->getComponent<Rigidbody>()->velocity().z, 2.f, 0.01f);
    EXPECT_GT(crate->transform().position().z, 1.5f);  // pushed along
}

TEST_F(BodyTest, CentreOfMassCanBeSetAtAnyTime) {
    ground();
    GameObject* o = box("Trailer", Vec3(0, 0.5f, 0), Vec3(2, 1, 4), 800);
    auto* rb = o->getComponent<Rigidbody>();
    seconds(1);
    // The automatic centre of a single box with no offset is the object's position.
    EXPECT_NEAR(glm::length(rb->worldCenterOfMass() - rb->position()), 0.f, 1e-3f);  // the box's middle
    const Vec3 p = rb->position();
    rb->setCenterOfMass(Vec3(0, -0.3f, 1.0f));
    steps(1);
    // Moving the centre of mass must shift only the point the body turns about. Its visible origin
    // has to stay put, even though the centre has moved by more than a metre.
    EXPECT_LT(glm::length(rb->position() - p), 1e-3f);  // the body did not jump
    EXPECT_LT(glm::length(rb->worldCenterOfMass() - (rb->position() + rb->rotation() * Vec3(0, -0.3f, 1.0f))), 1e-4f);
    EXPECT_EQ(rb->localCenterOfMass(), Vec3(0, -0.3f, 1.0f));
}

TEST_F(BodyTest, FrozenRotationKeepsTheBodyUpright) {
    world().setGravity(Vec3(0));
    GameObject* o = box("Block", Vec3(0), Vec3(1), 50);
    auto* rb = o->getComponent<Rigidbody>();
    rb->freezeRotation = true;
    // The push is off centre, so it would also turn a free body. Acting for one step it adds 5000
    // / 50 * 0.02 = 2 m/s, enough to show that freezing rotation does not stop linear motion.
    rb->addForceAtPosition(Vec3(0, 0, 5000), Vec3(0.5f, 0.5f, 0), ForceMode::Force);
    steps(20);
    EXPECT_GT(rb->velocity().z, 1.f);
    EXPECT_LT(glm::length(rb->angularVelocity()), 1e-6f);
    EXPECT_LT(std::abs(glm::dot(rb->rotation(), Quat(1, 0, 0, 0))) - 1, 1e-6f);
}

TEST_F(BodyTest, RaycastSkipsTriggersUnlessAsked) {
    box("Floor", Vec3(0, -0.5f, 0), Vec3(10, 1, 10), 0);
    // This trigger spans y 1 to 3 right above the floor, so the same downward ray meets the zone
    // first or the floor first depending on the last argument.
    box("Zone", Vec3(0, 2, 0), Vec3(2), 0, true);
    GameObject* hull = scene->createObject("Hull");
    hull->transform().setPosition(Vec3(3, 0.5f, 0));
    auto* mc = hull->addComponent<MeshCollider>();
    mc->mesh = "cone:8";
    mc->size = Vec3(1, 1, 1);
    GameObject* pill = scene->createObject("Pill");
    pill->transform().setPosition(Vec3(-3, 1, 0));
    pill->addComponent<CapsuleCollider>();
    steps(1);
    RaycastHit hit;
    ASSERT_TRUE(world().raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20, hit));
    EXPECT_EQ(hit.collider->gameObject().name(), "Floor");
    EXPECT_NEAR(hit.distance, 10.f, 1e-3f);
    ASSERT_TRUE(world().raycast(Vec3(0, 10, 0), Vec3(0, -1, 0), 20, hit, true));
    EXPECT_EQ(hit.collider->gameObject().name(), "Zone");
    // Hull and capsule tops: a cone of height 1 standing on its base; a capsule 2 m tall.
    ASSERT_TRUE(world().raycast(Vec3(3, 10, 0), Vec3(0, -1, 0), 20, hit));
    // The hull's origin is at its middle, so with y 0.5 and height 1 the tip is at 1.0. The ray
    // aims right at the tip, hence a looser tolerance than for the capsule.
    EXPECT_NEAR(hit.point.y, 1.0f, 0.03f);
    ASSERT_TRUE(world().raycast(Vec3(-3, 10, 0), Vec3(0, -1, 0), 20, hit));
    EXPECT_NEAR(hit.point.y, 2.0f, 1e-3f);
    // The floor reaches only to x 5, so nothing lies under x 20 and the query must return false.
    EXPECT_FALSE(world().raycast(Vec3(20, 10, 0), Vec3(0, -1, 0), 20, hit));
}

TEST_F(BodyTest, AttachedBodyIsKnownBeforeTheFirstStep) {
    // Start hooks ask for it (a trailer sets the centre of mass of its wheels' body).
    Vehicle v = vehicle(Vec3(0));
    Collider* chassis = v.object->getComponent<BoxCollider>();
    EXPECT_EQ(v.rl()->attachedRigidbody(), v.body);
    EXPECT_EQ(chassis->attachedRigidbody(), v.body);
    // Disabling the body must detach both its colliders at once; no step runs before the checks.
    v.body->setEnabled(false);
    EXPECT_EQ(v.rl()->attachedRigidbody(), nullptr);
    EXPECT_EQ(chassis->attachedRigidbody(), nullptr);
}

// The world keeps a small pool of contact records; a scene with more touching pairs than that
// takes the rest from the heap and every pair still collides.
TEST_F(BodyTest, MoreTouchingPairsThanThePoolHoldsAllStillCollide) {
    ground();
    std::vector<Rigidbody*> boxes;
    // The boxes are 0.5 m wide and 2 m apart, so they never touch each other and each one adds
    // just its own pair with the ground.
    const int side = 26;  // 676 boxes, each touching the ground
    for (int i = 0; i < side; ++i)
        for (int j = 0; j < side; ++j)
            boxes.push_back(box("Box", Vec3(float(i) * 2 - 26, 0.3f, float(j) * 2 - 26), Vec3(0.5f), 10)
                                ->getComponent<Rigidbody>());
    seconds(1);
    int resting = 0;
    // A box half a side high, 0.25 m, counts as resting. One whose contact was dropped would fall
    // through the ground and end the second metres below it.
    for (Rigidbody* b : boxes) resting += std::abs(b->position().y - 0.25f) < 0.02f;
    EXPECT_EQ(resting, side * side);
}
