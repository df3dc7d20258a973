/*
 * Tests how a drive ends, by reaching a goal, unloading, crashing or falling off the map, and how
 * the guide arrows turn. Most mission tests send trigger and collision events by hand and then
 * look at three panels: complete, gameOver and drive. The goal behaviours wait two seconds before
 * they swap panels, so those tests count frames of 1/60 s, while the unloading area and the crash
 * act within the event. Two tests near the end use real bodies, so that the physics step sends the
 * events itself.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/ArrowLookAt.h"
#include "game/ArrowLookAtTwo.h"
#include "game/Collutionfailed.h"
#include "game/MissionPassWithTrailer.h"
#include "game/OffMapGuard.h"
#include "game/Passmission.h"
#include "game/Unloadarea.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"

using namespace tv;
using namespace tv::test;

namespace {

// A level's end panels and a few tagged colliders; trigger events are sent as the physics step
// would send them, so each case controls exactly which steps a collider spends inside.
struct MissionTest : GameTest {
    // These initialisers run after the GameTest base is built, so the Fixture scene already
    // exists. The constructor then hides the two end panels and leaves drive showing, the state of
    // a level under way.
    GameObject* complete = make("MissionComplete");
    GameObject* gameOver = make("GameOver");
    GameObject* drive = make("Drive");

    MissionTest() {
        complete->setActive(false);
        gameOver->setActive(false);
    }

    // Makes a new object on each call, so two calls with one tag give two different colliders.
    Collider& tagged(const std::string& tag) {
        GameObject* o = make(tag + "Body");
        o->setTag(tag);
        return *o->addComponent<BoxCollider>();
    }
    // Not the opposite of driving(): after a crash both are false, and completed() does not look
    // at gameOver.
    bool completed() const { return complete->activeSelf() && !drive->activeSelf(); }
    bool driving() const { return !complete->activeSelf() && !gameOver->activeSelf() && drive->activeSelf(); }
    void frames(int n) { engine.runFrames(n, kFrame); }
    // A goal volume wired to this fixture's panels.
    GameObject* passGoal(GameObject* goal = nullptr) {
        // A goal can be passed in, as the physics test does with one that already has its trigger
        // box.
        if (!goal) goal = make("Goal");
        auto* pass = goal->addComponent<Passmission>();
        pass->missioncomplete = complete;
        pass->drive = drive;
        return goal;
    }
};

}  // namespace

TEST_F(MissionTest, OneStepInsideTheGoalCompletesTwoSecondsLater) {
    GameObject* goal = passGoal();
    Collider& tractor = tagged("Player");
    frames(5);
    goal->sendTriggerEnter(tractor);  // its only step inside, then the tractor has gone
    // 119 frames are 1.983 s, one frame short of the two-second wait.
    frames(119);
    EXPECT_TRUE(driving());
    frames(1);
    EXPECT_TRUE(completed()) << "120 frames of 1/60 s after the step";
}

TEST_F(MissionTest, EveryLaterStepRepeatsTheSwapTwoSecondsAfterIt) {
    GameObject* goal = passGoal();
    Collider& tractor = tagged("Player");
    goal->sendTriggerEnter(tractor);
    frames(30);
    // Sent at frame 30, so due at frame 150. The enter at frame 0 is due at frame 120, where the
    // 90 frames below end; 29 more reach 149, one too early for the later steps.
    goal->sendTriggerStay(tractor);
    goal->sendTriggerStay(tractor);  // two steps in one frame
    frames(90);
    EXPECT_TRUE(completed());
    drive->setActive(true);  // something shows the drive panel again between the two
    frames(29);
    EXPECT_TRUE(drive->activeSelf());
    frames(1);
    EXPECT_TRUE(completed()) << "the routine of the later step hides it again";
}

TEST_F(MissionTest, ATractorParkedInTheGoalKeepsRepeatingTheSwap) {
    GameObject* goal = passGoal();
    Collider& tractor = tagged("Player");
    goal->sendTriggerEnter(tractor);
    // Each stay starts a wait of its own, so about 120 swaps are pending at a time and one falls
    // due nearly every frame.
    for (int i = 0; i < 1200; ++i) {  // 20 s parked, one step a frame
        goal->sendTriggerStay(tractor);
        engine.frame(0.0166666);
        // Checked before the panel is shown again at i = 600. The last such showing is at i = 900,
        // some 5 s before the loop ends, so later swaps have hidden it again by then.
        if (i == 600) {
            EXPECT_TRUE(completed());
        }
        if (i % 300 == 0) drive->setActive(true);
    }
    EXPECT_TRUE(completed()) << "the latest steps still hide the drive panel";
    drive->setActive(true);
    frames(119);
    EXPECT_TRUE(completed()) << "completions of the last two seconds are still due";
    drive->setActive(true);
    frames(130);
    EXPECT_TRUE(drive->activeSelf()) << "and then there are none";
}

TEST_F(MissionTest, TheGoalIgnoresOthersAndItsPendingCompletionsDieWithIt) {
    GameObject* goal = passGoal();
    goal->sendTriggerEnter(tagged("Trailer"));
    goal->sendTriggerStay(tagged("Trailer"));
    // Tags are matched by case, so player is not Player. The 200 frames that follow are 3.3 s,
    // well past the wait.
    goal->sendTriggerStay(tagged("player"));
    frames(200);
    EXPECT_TRUE(driving());

    Collider& tractor = tagged("Player");
    goal->sendTriggerStay(tractor);
    // Half the wait. The 120 frames after hiding run past the moment the swap was due.
    frames(60);
    goal->setActive(false);  // hiding the volume stops its routines
    frames(120);
    EXPECT_TRUE(driving());
    goal->setActive(true);
    goal->sendTriggerStay(tractor);
    frames(120);
    EXPECT_TRUE(completed()) << "a shown-again goal works afresh";
}

TEST_F(MissionTest, TrolleyGoalWaitsForTheTrolleyToEnter) {
    GameObject* goal = make("TrolleyGoal");
    auto* pass = goal->addComponent<MissionPassWithTrailer>();
    pass->missioncomplete = complete;
    pass->drive = drive;
    goal->sendTriggerEnter(tagged("Player"));
    // Passmission would count this stay, but MissionPassWithTrailer starts its wait on an enter
    // alone.
    goal->sendTriggerStay(tagged("Trailer"));
    frames(200);
    EXPECT_TRUE(driving()) << "the tractor, or a stay without an enter, does nothing";
    goal->sendTriggerEnter(tagged("Trailer"));
    frames(119);
    EXPECT_TRUE(driving());
    frames(1);
    EXPECT_TRUE(completed());
}

TEST_F(MissionTest, UnloadingAreaByTag) {
    struct Case {
        const char* tag;
        bool completes;
        bool guides;
    } cases[] = {
        {"Trallyunload", true, false}, {"Rotavator", false, true}, {"Cultivator", false, true},
        {"Trailer", false, false},     {"Player", false, false},   {"rotavator", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        // The panels are shared by all rows, so each row puts them back first. The guides and the
        // area are made anew, and areas of earlier rows get no more events.
        complete->setActive(false);
        drive->setActive(true);
        GameObject* guides[] = {make("ParkingDirection"), make("ParkingArea"), make("ArrowDirection")};
        for (GameObject* g : guides) g->setActive(false);
        GameObject* area = make("Unload");
        auto* u = area->addComponent<Unloadarea>();
        u->ParkingDirection = guides[0];
        u->ParkingArea = guides[1];
        u->ArrowDirection = guides[2];
        u->missioncomplete = complete;
        u->drive = drive;
        area->sendTriggerEnter(tagged(c.tag));
        EXPECT_EQ(completed(), c.completes) << "at once, with no wait";
        for (GameObject* g : guides) EXPECT_EQ(g->activeSelf(), c.guides) << g->name();
    }
}

TEST_F(MissionTest, OnlyAGameOverObstacleFailsTheMission) {
    GameObject* tractor = make("Tractor");
    tractor->setTag("Player");
    tractor->addComponent<BoxCollider>();
    auto* fail = tractor->addComponent<Collutionfailed>();
    fail->gameovercanvas = gameOver;
    fail->canvasdrive = drive;
    auto hit = [&](Collider& other) {
        Collision c;
        c.collider = &other;
        c.gameObject = &other.gameObject();
        tractor->sendCollisionEnter(c);
    };
    // The harmless hits come first, because driving() could not hold any more once a hit has
    // failed the mission.
    hit(tagged("Untagged"));
    hit(tagged("gameover"));
    hit(tagged("Trailer"));
    EXPECT_TRUE(driving());
    hit(tagged("GameOver"));
    EXPECT_TRUE(gameOver->activeSelf());
    EXPECT_FALSE(drive->activeSelf());
}

TEST_F(MissionTest, BothEndPanelsMayShow) {
    GameObject* goal = make("Unload");
    auto* u = goal->addComponent<Unloadarea>();
    u->missioncomplete = complete;
    u->drive = drive;
    auto* fail = make("Tractor")->addComponent<Collutionfailed>();
    fail->gameovercanvas = gameOver;
    fail->canvasdrive = drive;
    // Completes the mission and hides the drive panel; the crash that follows still shows its own
    // panel, so completing does not block it.
    goal->sendTriggerEnter(tagged("Trallyunload"));
    Collision c;
    // The collider is left at its default, so the handler has the tag of gameObject to go by.
    c.gameObject = &tagged("GameOver").gameObject();
    fail->gameObject().sendCollisionEnter(c);
    EXPECT_TRUE(complete->activeSelf());
    EXPECT_TRUE(gameOver->activeSelf());
}

TEST_F(MissionTest, ArrowToTheParkingAreaTurnsOnlyInItsOwnYZPlane) {
    GameObject* area = make("Tractor parking area");
    area->transform().setPosition({40, 3, 30});
    GameObject* decoy = make("Decoy");
    GameObject* arrow = make("Arrow");
    arrow->transform().setPosition({0, 3, 0});
    auto* look = arrow->addComponent<ArrowLookAt>();
    look->target = decoy;
    frames(1);
    EXPECT_EQ(look->target, area) << "replaced at start by the area found by name";
    // The offset to the area is (40, 0, 30). Without x it is (0, 0, 30), so forward runs straight
    // along z although the area lies well to the side.
    const Vec3 f = arrow->transform().forward();
    EXPECT_NEAR(f.x, 0, 1e-5);
    EXPECT_NEAR(f.y, 0, 1e-5);
    EXPECT_NEAR(f.z, 1, 1e-5);
    area->transform().setPosition({-5, 6, -4});
    frames(1);
    // Now the offset is (-5, 3, -4); without x it is (0, 3, -4), which has length 5.
    const Vec3 g = arrow->transform().forward();
    EXPECT_NEAR(g.x, 0, 1e-5);
    EXPECT_NEAR(g.y, 3 / 5.0, 1e-5);
    EXPECT_NEAR(g.z, -4 / 5.0, 1e-5);
}

TEST_F(MissionTest, ArrowWithoutAParkingAreaKeepsItsTargetAndSaysSo) {
    GameObject* other = make("Other");
    other->transform().setPosition({3, 0, 4});
    GameObject* hidden = make("Tractor parking area");
    hidden->setActive(false);  // found among active objects only
    auto* look = make("Arrow")->addComponent<ArrowLookAt>();
    look->target = other;
    LogCapture log;
    frames(2);
    EXPECT_EQ(look->target, other);
    // One line over two frames: the search is made once at the start, not every frame.
    EXPECT_EQ(log.lines(), 1);
    EXPECT_TRUE(log.contains("Tractor parking area"));

    auto* bare = make("Arrow2")->addComponent<ArrowLookAt>();
    frames(2);  // no target at all: the arrow stays as it is
    EXPECT_EQ(bare->target, nullptr);
}

TEST_F(MissionTest, SecondArrowLooksStraightAtItsTarget) {
    GameObject* target = make("Target");
    target->transform().setPosition({3, 4, 0});
    GameObject* arrow = make("Arrow");
    auto* look = arrow->addComponent<ArrowLookAtTwo>();
    look->target = target;
    frames(1);
    // The offset (3, 4, 0) has length 5, hence 0.6 and 0.8; unlike ArrowLookAt, x counts here.
    const Vec3 f = arrow->transform().forward();
    EXPECT_NEAR(f.x, 0.6, 1e-5);
    EXPECT_NEAR(f.y, 0.8, 1e-5);
    EXPECT_NEAR(f.z, 0, 1e-5);
    target->transform().setPosition({0, 0, 0});
    frames(1);  // on the arrow itself: no direction, the last one stays
    EXPECT_NEAR(arrow->transform().forward().x, 0.6, 1e-5);
}

// The same behaviours on real bodies: the physics step's own trigger and collision events.
TEST_F(MissionTest, ATractorThatCrossesTheGoalAtSpeedStillCompletes) {
    GameObject* goal = make("Goal");
    goal->transform().setPosition({0, 0, 10});
    auto* box = goal->addComponent<BoxCollider>();
    // A trigger reports the overlap and lets the tractor through, where a solid box would block
    // it.
    box->isTrigger = true;
    box->size = {6, 4, 0.5f};
    passGoal(goal);

    GameObject* tractor = make("Tractor");
    tractor->setTag("Player");
    tractor->addComponent<BoxCollider>();
    auto* body = tractor->addComponent<Rigidbody>();
    body->useGravity = false;
    frames(3);                      // the body joins the world at the first physics step
    body->setVelocity({0, 0, 75});  // 1.5 m a step: overlaps the goal in a single step
    // Half a second at 75 m/s is 37.5 m, and the goal at z = 10 is met after about 0.13 s. The
    // wait thus ends near 2.13 s, within the 120 frames run after the check.
    frames(30);
    ASSERT_GT(tractor->transform().position().z, 12) << "it has left the goal";
    EXPECT_TRUE(driving());
    frames(120);
    EXPECT_TRUE(completed());
}

TEST_F(MissionTest, UntaggedGroundIsFineButAGameOverRockFails) {
    GameObject* ground = make("Ground");
    ground->transform().setPosition({0, -0.5f, 0});
    // One metre thick and centred at y = -0.5, so its top lies at 0.
    ground->addComponent<BoxCollider>()->size = {40, 1, 40};
    GameObject* rock = make("Rock");
    rock->setTag("GameOver");
    rock->transform().setPosition({0, 0.5f, 3});
    rock->addComponent<BoxCollider>();

    GameObject* tractor = make("Tractor");
    tractor->setTag("Player");
    tractor->transform().setPosition({0, 0.6f, 0});
    tractor->addComponent<BoxCollider>();
    auto* body = tractor->addComponent<Rigidbody>();
    auto* fail = tractor->addComponent<Collutionfailed>();
    fail->gameovercanvas = gameOver;
    fail->canvasdrive = drive;
    // One second for the tractor to drop and settle, so it has touched the ground before driving()
    // is checked.
    frames(60);
    EXPECT_TRUE(driving()) << "resting on the ground";
    // At 6 m/s the next 60 frames would cover 6 m, and the rock is 3 m ahead.
    body->setVelocity({0, 0, 6});
    frames(60);
    EXPECT_TRUE(gameOver->activeSelf());
    EXPECT_FALSE(drive->activeSelf());
}

// Whatever still gets past a level's edge ends the drive as a crash once it is below the floor,
// the tractor or the trolley alike; a level that has already ended stays as it ended.
TEST_F(MissionTest, FallingBelowTheFloorEndsTheDriveAsACrash) {
    // The limit is strict: -10 exactly is still fine and -10.5 is a crash. One fallen object is
    // enough. In the last row the drive panel is already hidden, which marks the drive as over, so
    // the fall changes nothing.
    struct Case {
        const char* what;
        float tractorY, trolleyY;
        bool driveUp;  // the drive panel is showing when it happens
        bool crash;
    } cases[] = {
        {"both on the ground", 0.0f, 0.0f, true, false},
        {"exactly at the floor", -10.0f, -10.0f, true, false},
        {"the tractor fell", -10.5f, 0.0f, true, true},
        {"the trolley fell", 0.0f, -400.0f, true, true},
        {"fell after the mission ended", -400.0f, -400.0f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gameOver->setActive(false);
        drive->setActive(c.driveUp);
        GameObject* bounds = make("Bounds");
        GameObject* tractor = make("Tractor", bounds);
        GameObject* trolley = make("Trolley", bounds);
        auto* guard = bounds->addComponent<OffMapGuard>();
        // The null entry in the middle checks that an unset slot is skipped and the trolley after
        // it is still watched.
        guard->watched = {tractor, nullptr, trolley};
        guard->floorHeight = -10.0f;
        guard->gameovercanvas = gameOver;
        guard->canvasdrive = drive;
        frames(2);
        tractor->transform().setPosition(Vec3(0, c.tractorY, 0));
        trolley->transform().setPosition(Vec3(0, c.trolleyY, 0));
        frames(2);
        EXPECT_EQ(gameOver->activeSelf(), c.crash);
        EXPECT_EQ(drive->activeSelf(), c.driveUp && !c.crash);
        // Takes the guard away together with its children, the tractor and trolley. A guard left
        // behind with a fallen tractor could end the next row's drive.
        engine.scene()->destroy(bounds);
        frames(1);
    }
}
