// Trigger enter / stay / exit and collision begin: counts, removal, sleep, speeds, receivers, order.
#include "PhysicsFixture.h"

using namespace tv;
using namespace tvtest;

namespace {

// Builds the two sides of a typical overlap. Both get an EventLog, so a test can compare what each
// side was told.
struct EventTest : PhysicsFixture {
    // A static 2 m trigger cube at the origin with a log.
    EventLog* trigger(const char* name = "Zone", Vec3 pos = Vec3(0)) {
        GameObject* z = box(name, pos, Vec3(2), 0, true);
        // Returns the log rather than the object; a test that needs the object gets it through
        // gameObject().
        return z->addComponent<EventLog>();
    }
    // A 1 m dynamic cube with a log, floating without gravity.
    GameObject* mover(const char* name, Vec3 pos, Vec3 velocity) {
        GameObject* m = box(name, pos, Vec3(1), 100);
        m->addComponent<EventLog>();
        auto* rb = m->getComponent<Rigidbody>();
        // A threshold of 0 keeps the body awake, so a mover standing still inside a zone is not
        // affected by sleep.
        rb->sleepThreshold = 0;
        rb->angularDrag = 0;
        rb->setVelocity(velocity);
        return m;
    }
};

}  // namespace

class TriggerSpeedTest : public EventTest, public testing::WithParamInterface<float> {};

TEST_P(TriggerSpeedTest, OneEnterAStayPerOverlappingStepOneExit) {
    const float speed = GetParam();
    world().setGravity(Vec3(0));
    EventLog* zone = trigger();
    // Starts at rest, so the step that brings the body into the world does not use up any of its
    // travel.
    GameObject* m = mover("Mover", Vec3(0, 0, -4), Vec3(0, 0, 0));
    steps(1);  // the body joins the world
    m->getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, speed));
    // Stops the loop if the mover never arrives. The slowest case needs about 400 steps for its 8
    // m, well under the limit.
    int n = 0;
    while (m->transform().position().z < 4 && n++ < 2000) steps(1);

    // These are asserts because the code below reads front(), back() and the entry before the
    // last, which needs at least the enter and the exit.
    ASSERT_EQ(zone->count("enter"), 1);
    ASSERT_EQ(zone->count("exit"), 1);
    // Enter, then a stay in every step up to the exit, none missing.
    const auto& e = zone->entries;
    EXPECT_EQ(e.front().kind, "enter");
    EXPECT_EQ(e.back().kind, "exit");
    // Runs over the entries between the first and the last. Comparing each step number with the
    // one before it catches both a skipped step and two stays in one step.
    for (size_t i = 1; i + 1 < e.size(); ++i) {
        EXPECT_EQ(e[i].kind, "stay");
        EXPECT_EQ(e[i].step, e[i - 1].step + 1);
    }
    EXPECT_EQ(e.back().step, e[e.size() - 2].step + 1);
    // The cubes overlap over 3 m of travel.
    const float overlapSteps = 3.f / (speed * float(fixedStep));
    // The 3 m are the zone's 2 m plus the mover's 1 m. At 5 m/s that is 3 / 0.1 = 30 steps, and
    // the first of them reports enter instead of stay, so 29 stays are expected. The tolerance
    // covers where the step boundaries fall.
    EXPECT_NEAR(float(zone->count("stay")), overlapSteps - 1, 1.5f);
    for (auto& x : e) EXPECT_EQ(x.other, m->getComponent<BoxCollider>());
    // The other side hears the same story.
    auto* ml = m->getComponent<EventLog>();
    EXPECT_EQ(ml->count("enter"), 1);
    EXPECT_EQ(ml->count("exit"), 1);
    EXPECT_EQ(ml->count("stay"), zone->count("stay"));
}

INSTANTIATE_TEST_SUITE_P(Speeds, TriggerSpeedTest, testing::Values(1.f, 5.f, 20.f));

// The ways a collider can vanish from inside a zone without moving out of it.
enum class Removal { Hide, DisableCollider, Destroy };

class TriggerRemovalTest : public EventTest, public testing::WithParamInterface<Removal> {};

TEST_P(TriggerRemovalTest, RemovingAColliderInsideSendsOneExit) {
    world().setGravity(Vec3(0));
    EventLog* zone = trigger();
    GameObject* m = mover("Mover", Vec3(0), Vec3(0));
    steps(5);
    ASSERT_EQ(zone->count("enter"), 1);
    // Five steps give the enter and then stays, so the pair is well established before it is
    // broken.
    ASSERT_GE(zone->count("stay"), 3);
    Collider* c = m->getComponent<BoxCollider>();
    switch (GetParam()) {
    case Removal::Hide: m->setActive(false); break;
    case Removal::DisableCollider: c->setEnabled(false); break;
    case Removal::Destroy: scene->destroy(m); break;
    }
    // Counted after the removal but before the next step, so the size check below sees only what
    // the following steps send.
    const size_t before = zone->entries.size();
    steps(3);
    ASSERT_EQ(zone->count("exit"), 1);
    EXPECT_EQ(zone->entries.back().kind, "exit");
    // Hidden or disabled: gone from the next step. Destroyed: still there for the rest of the
    // frame (one more stay), its exit sent as it goes.
    EXPECT_EQ(zone->entries.size(), before + (GetParam() == Removal::Destroy ? 2 : 1));
    // After a destroy, c points to a collider that no longer exists, so it is not compared.
    if (GetParam() != Removal::Destroy) {
        EXPECT_EQ(zone->entries.back().other, c);
    }
    // Back in (except the destroyed one): a fresh enter.
    if (GetParam() == Removal::Hide) m->setActive(true);
    if (GetParam() == Removal::DisableCollider) c->setEnabled(true);
    steps(2);
    // The count covers the whole test: the first enter, plus a second one if the collider came
    // back.
    EXPECT_EQ(zone->count("enter"), GetParam() == Removal::Destroy ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(Ways, TriggerRemovalTest,
                         testing::Values(Removal::Hide, Removal::DisableCollider, Removal::Destroy));

TEST_F(EventTest, SleepingInsideATriggerKeepsStaying) {
    ground();
    EventLog* zone = trigger("Zone", Vec3(0, 0.5f, 0));
    GameObject* crate = box("Crate", Vec3(0, 0.5f, 0), Vec3(1), 50);
    seconds(5);
    // The rest of the test means something only if the crate really sleeps, so this is an assert.
    ASSERT_TRUE(crate->getComponent<Rigidbody>()->isSleeping());
    const int stays = zone->count("stay");
    seconds(1);
    // One stay per step must go on while the body sleeps: 1 / 0.02 = 50. Rounding keeps a quotient
    // just under 50 from being cut to 49.
    EXPECT_EQ(zone->count("stay") - stays, int(std::lround(1 / fixedStep)));
    EXPECT_EQ(zone->count("exit"), 0);
    EXPECT_EQ(zone->count("enter"), 1);
}

TEST_F(EventTest, StaticPairsNeverReportButKinematicBodiesDo) {
    EventLog* zone = trigger();
    box("Wall", Vec3(0.5f, 0, 0), Vec3(2), 0);  // static, overlapping the zone
    // Stands clear of the zone at first, its near face at x 4.5 against the zone's at 1, so the
    // empty log below is about the wall alone.
    GameObject* lift = box("Lift", Vec3(5, 0, 0), Vec3(1), 10);
    lift->getComponent<Rigidbody>()->isKinematic = true;
    steps(5);
    EXPECT_TRUE(zone->entries.empty());
    // A kinematic body moved by its transform into the zone is reported.
    lift->transform().setPosition(Vec3(0, 0, 0));
    steps(3);
    EXPECT_EQ(zone->count("enter"), 1);
    // The first entry is the lift, so the wall has still sent nothing.
    EXPECT_EQ(zone->entries.front().other, lift->getComponent<BoxCollider>());
}

TEST_F(EventTest, EventsReachTheColliderObjectAndItsBodyObjectOnly) {
    world().setGravity(Vec3(0));
    EventLog* zone = trigger("Goal");
    GameObject* tractor = scene->createObject("Tractor");
    tractor->setTag("Player");
    tractor->transform().setPosition(Vec3(0, 0, -4));
    auto* rb = tractor->addComponent<Rigidbody>();
    rb->mass = 1000;
    auto* bodyLog = tractor->addComponent<EventLog>();
    // The bumper has the collider but no body; the Rigidbody is on its parent. This separates the
    // two receivers an event must reach.
    GameObject* bumper = scene->createObject("Bumper", tractor);
    bumper->addComponent<BoxCollider>();
    auto* bumperLog = bumper->addComponent<EventLog>();
    auto* mutedLog = bumper->addComponent<EventLog>();
    mutedLog->setEnabled(false);
    steps(1);
    rb->setVelocity(Vec3(0, 0, 5));
    // At 5 m/s the tractor covers 3.5 m and ends at z -0.5, still inside the zone.
    seconds(0.7);

    ASSERT_EQ(zone->count("enter"), 1);
    EXPECT_EQ(zone->entries.front().other, bumper->getComponent<BoxCollider>());
    EXPECT_EQ(zone->entries.front().tag, "Untagged");  // the bumper's own object's tag
    ASSERT_EQ(bumperLog->count("enter"), 1);
    EXPECT_EQ(bumperLog->entries.front().other, zone->gameObject().getComponent<BoxCollider>());
    EXPECT_EQ(bodyLog->count("enter"), 1);
    EXPECT_EQ(bodyLog->count("stay"), bumperLog->count("stay"));
    // A disabled component gets no events, though the enabled log on the same object does.
    EXPECT_TRUE(mutedLog->entries.empty());
}

TEST_F(EventTest, EventsOfOneStepComeInColliderIdOrder) {
    world().setGravity(Vec3(0));
    EventLog* zone = trigger();
    // Created first, so with the lower id, but further from the zone; both arrive in step 4.
    GameObject* far = mover("Far", Vec3(3, 0, 0), Vec3(-30, 0, 0));
    // Far has a 1.5 m gap and closes 0.6 m per step; Near has 1 m and closes 0.4 m per step. Both
    // cross during their third step of travel, so change one speed or distance only together with
    // the other.
    GameObject* near = mover("Near", Vec3(0, 0, -2.5f), Vec3(0, 0, 20));
    int n = 0;
    while (zone->count("enter") < 2 && n++ < 50) steps(1);
    ASSERT_EQ(zone->count("enter"), 2);
    // Both arrive in the same step; the lower id is told first.
    ASSERT_EQ(zone->entries[0].step, zone->entries[1].step);
    // Near is listed second although it is closer, so the order cannot come from distance.
    EXPECT_EQ(zone->entries[0].other, far->getComponent<BoxCollider>());
    EXPECT_EQ(zone->entries[1].other, near->getComponent<BoxCollider>());
}

TEST_F(EventTest, TriggerOnAMovingBodyMeetsStaticColliders) {
    world().setGravity(Vec3(0));
    GameObject* implement = box("RotavatorLeft", Vec3(0, 0, 3), Vec3(1), 0);
    GameObject* tractor = box("Tractor", Vec3(0, 0, -2), Vec3(1.5f), 1000);
    GameObject* hitch = scene->createObject("Hitch", tractor);
    hitch->transform().setLocalPosition(Vec3(0, 0, 1.2f));
    auto* hc = hitch->addComponent<BoxCollider>();
    hc->isTrigger = true;
    hc->size = Vec3(0.6f);
    auto* log = hitch->addComponent<EventLog>();
    tractor->getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, 2));
    // The trigger's front is 3 m from the implement, reached after 1.5 s at 2 m/s. After 1.7 s the
    // tractor's own box is still about 0.35 m short, so only the trigger touches.
    seconds(1.7);
    ASSERT_GE(log->count("enter"), 1);
    EXPECT_EQ(log->entries.front().other->gameObject().name(), "RotavatorLeft");
    EXPECT_EQ(hc->attachedRigidbody(), tractor->getComponent<Rigidbody>());
    (void)implement;
}

TEST_F(EventTest, CrashBeginsOnceWithTheSpeedBeforeImpact) {
    world().setGravity(Vec3(0));
    box("Wall", Vec3(0, 0, 5), Vec3(4, 4, 1), 0)->addComponent<EventLog>();
    GameObject* m = mover("Car", Vec3(0, 0, 0), Vec3(0));
    steps(1);
    m->getComponent<Rigidbody>()->setVelocity(Vec3(0, 0, 12));
    // The 4 m gap is closed in a third of a second; the rest of the time would show a second begin
    // if one were sent.
    seconds(2);
    auto* log = m->getComponent<EventLog>();
    ASSERT_EQ(log->count("collision"), 1);
    // The speed has to be taken before the solver stops the car; read afterwards it would be close
    // to zero.
    EXPECT_NEAR(log->entries.front().speed, 12.f, 0.3f);
    auto* wallLog = scene->find("Wall")->getComponent<EventLog>();
    ASSERT_EQ(wallLog->count("collision"), 1);
    EXPECT_NEAR(wallLog->entries.front().speed, 12.f, 0.3f);
    EXPECT_EQ(wallLog->entries.front().other, m->getComponent<BoxCollider>());
}

TEST_F(EventTest, RestingContactBeginsOnlyOnce) {
    ground();
    // Starts 0.02 m above its resting height, so it lands at about 0.6 m/s, under the limit
    // checked below.
    GameObject* crate = box("Crate", Vec3(0, 0.52f, 0), Vec3(1), 80);
    crate->getComponent<Rigidbody>()->sleepThreshold = 0;  // keep it awake and jittering
    auto* log = crate->addComponent<EventLog>();
    seconds(6);
    EXPECT_EQ(log->count("collision"), 1);
    EXPECT_LT(log->entries.front().speed, 1.f);
}
