// The open map's task board, the bought upgrades on the drivetrain and the tank with its pump.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/GarageTractor.h"
#include "game/MainLevelTasks.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/ui/Text.h"
#include "vehicle/FuelPump.h"
#include "vehicle/FuelTank.h"
#include "vehicle/Gear.h"
#include "vehicle/TractorUpgrades.h"
#include "vehicle/VehicleControllers.h"

using namespace tv;
using namespace tv::test;

namespace {

// The three tasks, the two end panels, the texts and the arrow that a board needs. They belong to
// the fixture, so one test can open several boards over the same objects.
struct TasksTest : GameTest {
    std::vector<GameObject*> tasks;
    std::vector<GameObject*> goals;
    GameObject* complete = make("MissionComplete");
    GameObject* gameOver = make("GameOver");
    Text* result = make("Result")->addComponent<Text>();
    Text* best = make("Best")->addComponent<Text>();
    ArrowLookAtTwo* arrow = make("Arrow")->addComponent<ArrowLookAtTwo>();

    TasksTest() {
        // Both panels start hidden because the board takes a panel becoming active as the end of
        // the run.
        complete->setActive(false);
        gameOver->setActive(false);
        for (int i = 0; i < 3; ++i) {
            tasks.push_back(make("Task" + std::to_string(i)));
            // Each goal is a child of its task, so it is hidden along with it.
            goals.push_back(make("Goal", tasks.back()));
        }
    }

    // Builds a board over the fixture's objects and runs one frame. The stored LevelID has to be
    // set before this call, since the task is chosen while the board starts.
    MainLevelTasks* open() {
        GameObject* o = make("Board");
        // The object stays inactive while its fields are filled, so the board does not wake with
        // empty lists and null references.
        o->setActive(false);
        auto* b = o->addComponent<MainLevelTasks>();
        b->tasks.assign(tasks.begin(), tasks.end());
        b->goals.assign(goals.begin(), goals.end());
        b->rewards = {100, 250, 400};
        b->titles = {"Barn", "Silo", "Mill"};
        b->arrow = arrow;
        b->missioncomplete = complete;
        b->gameover = gameOver;
        b->resultText = result;
        b->bestText = best;
        o->setActive(true);
        engine.frame(kFrame);
        return b;
    }
    void frames(int n) { engine.runFrames(n, kFrame); }
};

}  // namespace

// With three tasks the valid ids are 0 to 2. Both 3, one past the end, and -4 fall back to task 0
// and log one line; a valid id logs nothing.
TEST_F(TasksTest, TheStoredLevelShowsItsTaskAloneAndAimsTheArrow) {
    struct Case {
        int levelId;
        int shown;
        int logLines;
    } cases[] = {{2, 2, 0}, {0, 0, 0}, {3, 0, 1}, {-4, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levelId);
        store().setInt(StoreKey::LevelID, c.levelId);
        LogCapture log;
        MainLevelTasks* b = open();
        EXPECT_EQ(b->task(), c.shown);
        // The task objects are shared between rounds, so this also proves that a new board hides
        // what the previous one showed: task 2 from the first round must be off in the second.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(tasks[size_t(i)]->activeSelf(), i == c.shown) << i;
        EXPECT_EQ(arrow->target, goals[size_t(c.shown)]);
        EXPECT_EQ(log.lines(), c.logLines);
        // Switches this round's board off so that it does not keep running beside the next one.
        b->gameObject().setActive(false);
    }
}

// Level 1 pays rewards[1], so the 30 coins become 30 + 250 = 280. The 75 seconds are split into 1
// minute and 15 seconds under index 1.
TEST_F(TasksTest, FinishingPaysOnceAndStoresTheTimeAsMinutesAndSeconds) {
    GameStore s = store();
    s.setInt(StoreKey::LevelID, 1);
    s.setInt(StoreKey::Coins, 30);
    open();
    frames(60 * 75);  // 75 s of driving
    complete->setActive(true);
    // The board notices the panel during a frame, so one has to run before the results can be
    // read.
    frames(1);
    EXPECT_EQ(s.getInt(StoreKey::Coins), 280);
    EXPECT_FLOAT_EQ(s.getFloat(StoreKey::Minutes, 1), 1.0f);
    // The tolerance covers the few extra frames run by open() and after the panel appears.
    EXPECT_NEAR(s.getFloat(StoreKey::Seconds, 1), 15.0f, 0.1f);
    // rfind with start position 0 can match only at the beginning, so this is a "starts with"
    // check that leaves the rest of the text free.
    EXPECT_EQ(result->text.rfind("New best! Time 01:15", 0), 0u) << result->text;
    EXPECT_NE(result->text.find("+250 coins"), std::string::npos) << result->text;
    EXPECT_EQ(best->text, "Silo   Best Time 01:15");
    frames(200);
    EXPECT_EQ(s.getInt(StoreKey::Coins), 280) << "the panel staying up pays nothing more";
    // The time belongs to level 1 alone; a key for level 0 would mean the index was lost.
    EXPECT_FALSE(s.raw().hasKey("Minutes0"));
}

TEST_F(TasksTest, ACrashEndsTheRunWithoutTimeOrReward) {
    GameStore s = store();
    s.setInt(StoreKey::LevelID, 0);
    open();
    frames(30);
    gameOver->setActive(true);
    // The crash needs a frame of its own, so that the board has ended the run before the
    // completion panel appears. With both panels shown in the same frame the test would depend on
    // which one is looked at first.
    frames(1);
    complete->setActive(true);  // a goal reached after the crash
    frames(5);
    // No coins were stored beforehand, so 0 means that the reward of 100 for level 0 was not paid.
    EXPECT_EQ(s.getInt(StoreKey::Coins), 0);
    EXPECT_FALSE(s.raw().hasKey("Seconds0"));
}

// Calls recordBest directly with a time in seconds and compares totals, not the minute and second
// parts. Against a stored 1:10, 69 s wins because 69 < 70, although its 9 seconds alone would also
// have to be weighed with the minute.
TEST(TasksBest, OnlyAFasterTimeReplacesTheStoredBest) {
    struct Case {
        float minutes, seconds;  // stored before
        double took;
        bool replaces;
    } cases[] = {
        {0, 0, 42.5, true},    // nothing stored yet
        {1, 10, 69.0, true},   // 1:09 beats 1:10
        {1, 10, 70.0, false},  // a tie keeps the old one
        {0, 30, 95.0, false},
        {0, 0.5f, 0.4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.took);
        auto kv = KeyValueStore::openInMemory();
        GameStore s(*kv);
        // A zero pair is left unwritten, so the first case runs against keys that do not exist.
        // Reading them gives 0:00, which must count as "no time yet" and not as an unbeatable
        // best.
        if (c.minutes || c.seconds) {
            s.setFloat(StoreKey::Minutes, c.minutes, 4);
            s.setFloat(StoreKey::Seconds, c.seconds, 4);
        }
        EXPECT_EQ(MainLevelTasks::recordBest(s, 4, c.took), c.replaces);
        const double now = double(s.getFloat(StoreKey::Minutes, 4)) * 60 + s.getFloat(StoreKey::Seconds, 4);
        EXPECT_NEAR(now, c.replaces ? c.took : c.minutes * 60.0 + c.seconds, 1e-3);
        // Minutes are stored whole, with the remainder in the seconds: 69 s becomes 1 and 9, not
        // 1.15 and 0.
        EXPECT_EQ(s.getFloat(StoreKey::Minutes, 4), float(int(now / 60)));
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// A tractor body with two gears (the drivetrain's torques and caps) and nothing else.
struct BoughtStepsTest : GameTest {
    GameObject* tractor = make("Tractor");
    Gear* low = tractor->addComponent<Gear>();
    Gear* high = tractor->addComponent<Gear>();

    // The two gears get different values, so a result copied from one to the other would not pass.
    BoughtStepsTest() {
        low->speed = 2000;
        low->maxSpeed = 10;
        high->speed = 1000;
        high->maxSpeed = 30;
    }
    void frames(int n) { engine.runFrames(n, kFrame); }
};

}  // namespace

// Engine steps scale a gear's speed, which is its pull, and Speed steps scale its maxSpeed. The
// steps add up instead of compounding: 4 engine steps give 1 + 4 * 0.05 = 1.2, and 10 speed steps
// give 1.5.
TEST_F(BoughtStepsTest, EngineAndSpeedStepsRaisePullAndTopSpeedByFivePercentEach) {
    GameStore s = store();
    s.setInt(StoreKey::TruckID, 2);
    s.setInt(StoreKey::Engine, 4, 2);
    s.setInt(StoreKey::Speed, 10, 2);
    // If the index of the driven tractor were ignored, these nine steps would give a factor of
    // 1.45 instead of 1.2.
    s.setInt(StoreKey::Engine, 9, 0);  // another tractor's
    GameObject* o = make("Upgrades");
    o->setActive(false);
    o->addComponent<TractorUpgrades>()->tractor = tractor;
    o->setActive(true);
    engine.frame(kFrame);
    EXPECT_FLOAT_EQ(low->speed, 2000 * 1.2f);
    EXPECT_FLOAT_EQ(high->speed, 1000 * 1.2f);
    EXPECT_FLOAT_EQ(low->maxSpeed, 10 * 1.5f);
    EXPECT_FLOAT_EQ(high->maxSpeed, 30 * 1.5f);
}

// The level is held to 0..10 before it is multiplied, so a damaged or oversized stored value
// cannot give more than 1.5 or less than the unmodified 1.0.
TEST(TractorUpgradesFactor, LevelsOutsideTheRangeAreHeldToIt) {
    TractorUpgrades u;
    struct Case {
        int level;
        float factor;
    } cases[] = {{0, 1.0f}, {1, 1.05f}, {10, 1.5f}, {11, 1.5f}, {500, 1.5f}, {-3, 1.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(u.factor(c.level, 0.05f), c.factor) << c.level;
}

// Follows one tank through idling, burning, running dry and refilling. The stages build on each
// other, so their order matters. No TruckID is stored, so the tractor is number 0 and its fuel
// steps are read from index 0.
TEST_F(BoughtStepsTest, TheThrottleEmptiesTheTankWhichCutsThePullUntilThePumpFillsIt) {
    GameStore s = store();
    s.setInt(StoreKey::Fuel, 5, 0);
    Text* gauge = make("Gauge")->addComponent<Text>();
    GameObject* o = make("Tank");
    o->setActive(false);
    auto* tank = o->addComponent<FuelTank>();
    tank->tractor = tractor;
    tank->capacity = 10;
    // One unit per second at full throttle, which makes the fuel used equal to the seconds driven.
    tank->burn = 1;
    tank->gauge = gauge;
    o->setActive(true);
    engine.frame(kFrame);
    EXPECT_FLOAT_EQ(tank->size(), 15.0f) << "five fuel steps make the tank half as big again";
    EXPECT_EQ(gauge->text, "FUEL 100%");
    frames(600);  // idling burns nothing
    EXPECT_FLOAT_EQ(tank->fuel(), 15.0f);
    Input::of(engine).virtualAxis("Vertical")->set(-1.0f);  // reversing burns as well
    // Five seconds burn 5 of the 15 units. The 10 left are 66.7 percent, which the gauge rounds to
    // 67, and the pull is still whole because the tank is not empty.
    frames(60 * 5);
    EXPECT_NEAR(tank->fuel(), 10.0f, 0.1f);
    EXPECT_EQ(gauge->text, "FUEL 67%");
    EXPECT_FLOAT_EQ(low->speed, 2000.0f);
    // Eleven seconds are one more than the remaining 10 units last, so the tank is surely dry and
    // its level has to stop at 0.
    frames(60 * 11);
    EXPECT_TRUE(tank->empty());
    EXPECT_EQ(gauge->text, "FUEL 0%");
    EXPECT_FLOAT_EQ(low->speed, 0.0f);
    EXPECT_FLOAT_EQ(high->speed, 0.0f);

    // The pump fills the tank while the tractor stands in its volume.
    tractor->setTag("Player");
    auto* body = tractor->addComponent<BoxCollider>();
    GameObject* p = make("Pump");
    auto* pump = p->addComponent<FuelPump>();
    pump->tank = tank;
    pump->rate = 5;
    GameObject* other = make("Cart");
    pump->onTriggerStay(*other->addComponent<BoxCollider>());
    EXPECT_TRUE(tank->empty()) << "only the tractor fills up";
    // The trigger hook is called by hand, and no frame runs meanwhile, so the throttle that is
    // still held burns nothing. Fifty steps of 0.02 s at 5 units per second add 5 units.
    for (int i = 0; i < 50; ++i) pump->onTriggerStay(*body);  // 1 s of physics steps
    EXPECT_NEAR(tank->fuel(), 5.0f, 0.01f);
    // The pull is back as soon as fuel arrives, at each gear's own former value. The tank must
    // therefore remember what it cut, because the gears themselves held 0.
    EXPECT_FLOAT_EQ(low->speed, 2000.0f);
    EXPECT_FLOAT_EQ(high->speed, 1000.0f);
    // These steps offer 50 units where only 10 fit.
    for (int i = 0; i < 500; ++i) pump->onTriggerStay(*body);
    EXPECT_FLOAT_EQ(tank->fuel(), 15.0f) << "never past the tank's size";
}

TEST_F(BoughtStepsTest, TheControllersEngineAndSpeedLadderGrowToo) {
    GameStore s = store();
    s.setInt(StoreKey::Engine, 2, 0);
    s.setInt(StoreKey::Speed, 4, 0);
    GameObject* rig = make("Rig");
    rig->setActive(false);  // its own hooks stay out of it: only the fields count here
    auto* c = rig->addComponent<VehicleControllers>();
    c->enginePower = 1400;
    c->maxSpeed = 24;
    c->nextGearSpeed = 30;
    GameObject* o = make("Upgrades");
    o->setActive(false);
    o->addComponent<TractorUpgrades>()->tractor = rig;
    o->setActive(true);
    engine.frame(kFrame);
    EXPECT_FLOAT_EQ(c->enginePower, 1400 * 1.1f);
    EXPECT_FLOAT_EQ(c->maxSpeed, 24 * 1.2f);
    EXPECT_FLOAT_EQ(c->nextGearSpeed, 30 * 1.2f);
}

// ---------------------------------------------------------------------------------------------

namespace {

// Two garage templates under a hidden parent, a start point, and everything that has to follow the
// tractor brought in: the cameras, a trolley's coupling and a bot route.
struct BringInTest : GameTest {
    GameObject* templates = make("Templates");
    GameObject* point = make("StartPoint");
    FallowCamera* follow = make("Follow")->addComponent<FallowCamera>();
    DriverCamera* driver = make("Driver")->addComponent<DriverCamera>();
    OrbitCampossition* pivot = make("Pivot")->addComponent<OrbitCampossition>();
    BotRoute* route = make("Route")->addComponent<BotRoute>();
    GameObject* trolley = make("Trolley");
    SpringJoint* hitch = nullptr;
    std::vector<GameObject*> vehicles;

    // Both templates carry the Player tag, a body and a DriverView child, as their copies will.
    // Only the inactive parent keeps the templates themselves out of the scene's running objects.
    BringInTest() {
        templates->setActive(false);
        trolley->setActive(false);
        trolley->addComponent<Rigidbody>();
        hitch = trolley->addComponent<SpringJoint>();
        // Away from the origin, so a copy left at its template's position is noticed.
        point->transform().setPosition({5, 0, 9});
        for (const char* n : {"Tractor744", "Tractor45"}) {
            GameObject* t = make(n, templates);
            t->setTag("Player");
            t->addComponent<Rigidbody>();
            make("DriverView", t);
            vehicles.push_back(t);
        }
    }

    // Wakes a board with all its references filled in. The stored TruckID must be set first. No
    // frame is run, so the tests also require the tractor to be there as soon as the object is
    // activated.
    GarageTractor* wake() {
        GameObject* o = make("Board");
        o->setActive(false);
        auto* g = o->addComponent<GarageTractor>();
        g->vehicles.assign(vehicles.begin(), vehicles.end());
        g->point = point;
        g->followCamera = follow;
        g->driverCamera = driver;
        g->orbitPivot = pivot;
        g->hitches = {hitch};
        g->routes = {route};
        o->setActive(true);
        return g;
    }
};

}  // namespace

TEST_F(BringInTest, TheStoredTractorIsCopiedToTheStartAndEverythingFollowsTheCopy) {
    store().setInt(StoreKey::TruckID, 1);
    GarageTractor* g = wake();
    GameObject* copy = g->tractor();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Tractor45");
    // The name matches the template's, so only the pointer shows that a copy was made.
    EXPECT_NE(copy, vehicles[1]);
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_FLOAT_EQ(copy->transform().position().z, 9.0f);
    // Code that looks the player up by tag must get the copy, not one of the hidden templates with
    // the same tag.
    EXPECT_EQ(engine.scene()->findWithTag("Player"), copy);
    EXPECT_EQ(follow->car, copy);
    EXPECT_EQ(driver->target->name(), "DriverView");
    // Each template has a DriverView too, so the name alone would not prove that the camera sits
    // in the copy; its parent does.
    EXPECT_EQ(driver->target->transform().parent(), &copy->transform());
    EXPECT_EQ(pivot->target, copy);
    EXPECT_EQ(route->vehicle, copy);
    // A joint left on the template's body would tie the trolley to a tractor that is not in play.
    EXPECT_EQ(hitch->connectedBody, copy->getComponent<Rigidbody>());
}

// With two vehicles, 2 is the first index past the end and -1 the first below the start. Both must
// still give a usable tractor, with a log line naming the fallback.
TEST_F(BringInTest, AStoredTractorOffTheListBringsTractorZero) {
    for (int stored : {2, -1}) {
        SCOPED_TRACE(stored);
        store().setInt(StoreKey::TruckID, stored);
        LogCapture log;
        GarageTractor* g = wake();
        ASSERT_NE(g->tractor(), nullptr);
        EXPECT_EQ(g->tractor()->name(), "Tractor744");
        EXPECT_TRUE(log.contains("tractor 0 instead")) << log.text();
        // Takes this round's tractor out of play before the next board brings in its own.
        g->tractor()->setActive(false);
    }
}
