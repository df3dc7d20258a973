// The guide arrow along the route and the speed readout.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/RouteArrow.h"
#include "game/Speedometer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

using namespace tv;
using namespace tv::test;

TEST_F(GameTest, RouteArrowPointsAtTheNextWaypointNotReachedThenAtTheGoal) {
    GameObject* tractor = make("Tractor");
    GameObject* goal = make("Goal");
    goal->transform().setPosition({-40, 0, 60});
    GameObject* panel = make("DrivePanel");
    GameObject* arrowObject = make("Arrow", tractor);
    arrowObject->transform().setLocalPosition({0, 3, 0});
    GameObject* piece = make("Head", arrowObject);
    auto* arrow = arrowObject->addComponent<RouteArrow>();
    arrow->vehicle = tractor;
    arrow->target = goal;
    arrow->showWith = panel;
    arrow->reachRadius = 5;
    arrow->waypoints = {{0, 0, 20}, {20, 0, 20}, {20, 0, 50}};
    auto heading = [&] { return arrowObject->transform().eulerAngles().y; };
    auto at = [&](Vec3 p) {
        tractor->transform().setPosition(p);
        engine.frame(kFrame);
    };
    struct Case {
        Vec3 tractor;
        int next;
        float heading;
    } cases[] = {
        {{0, 0, 0}, 0, 0},        // ahead to the first bend, not across to the goal
        {{0, 0, 17}, 1, 81.47f},  // within reach of the first: on to the right
        {{10, 0, 20}, 1, 90},
        {{20, 0, 47}, 3, 282.2f},  // the last reached: the goal, far to the left
        {{0, 0, 0}, 3, 326.3f},   // passed waypoints stay passed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tractor.x << "," << c.tractor.z);
        at(c.tractor);
        EXPECT_EQ(arrow->nextWaypoint(), c.next);
        EXPECT_NEAR(heading(), c.heading, 0.2f);
        EXPECT_NEAR(arrowObject->transform().eulerAngles().x, 0, 1e-3) << "level, never nodding";
    }
    // A shortcut past several waypoints counts them all.
    arrow->waypoints = {{0, 0, 20}, {0, 0, 40}, {0, 0, 60}, {0, 0, 80}};
    auto* fresh = make("Arrow2", tractor)->addComponent<RouteArrow>();
    fresh->vehicle = tractor;
    fresh->waypoints = arrow->waypoints;
    at({0, 0, 61});
    EXPECT_EQ(fresh->nextWaypoint(), 3);
    // Shown only with the drive panel.
    EXPECT_TRUE(piece->activeSelf());
    panel->setActive(false);
    engine.frame(kFrame);
    EXPECT_FALSE(piece->activeSelf());
    EXPECT_TRUE(arrowObject->activeSelf());
    panel->setActive(true);
    engine.frame(kFrame);
    EXPECT_TRUE(piece->activeSelf());
}

// A guide's lead outranks the route while it is set; the waypoints passed meanwhile still count, so
// the route taken up again goes on from where the tractor is, not from where the lead began.
TEST_F(GameTest, RouteArrowFollowsALeadWhileOneIsSetThenTheRouteFromWhereTheTractorGot) {
    GameObject* tractor = make("Tractor");
    GameObject* place = make("Implement");
    place->transform().setPosition({-30, 0, 0});
    GameObject* arrowObject = make("Arrow", tractor);
    auto* arrow = arrowObject->addComponent<RouteArrow>();
    arrow->vehicle = tractor;
    arrow->waypoints = {{0, 0, 20}, {0, 0, 40}, {30, 0, 40}};
    auto heading = [&] { return arrowObject->transform().eulerAngles().y; };
    engine.frame(kFrame);
    EXPECT_NEAR(heading(), 0, 0.2f);
    arrow->lead = place;
    engine.frame(kFrame);
    EXPECT_NEAR(heading(), 270, 0.2f) << "off the route, to the lead";
    tractor->transform().setPosition({0, 0, 40});
    engine.frame(kFrame);
    EXPECT_EQ(arrow->nextWaypoint(), 2);
    EXPECT_NEAR(heading(), 216.87f, 0.2f) << "still the lead";
    arrow->lead = nullptr;
    engine.frame(kFrame);
    EXPECT_NEAR(heading(), 90, 0.2f) << "the route again, past what was passed";
}

TEST_F(GameTest, SpeedometerShowsWholeKilometresAnHour) {
    GameObject* tractor = make("Tractor");
    auto* body = tractor->addComponent<Rigidbody>();
    body->useGravity = false;
    tractor->addComponent<BoxCollider>();
    auto* readout = make("Readout")->addComponent<Text>();
    auto* speedo = make("Speedometer")->addComponent<Speedometer>();
    speedo->vehicle = tractor;
    speedo->readout = readout;
    struct Case {
        Vec3 velocity;
        const char* text;
    } cases[] = {{{0, 0, 0}, "0 km/h"}, {{0, 0, 5}, "18 km/h"}, {{3, 0, -4}, "18 km/h"}, {{0, 0, 8.34f}, "30 km/h"},
                 {{0.1f, 0, 0}, "0 km/h"}};
    for (const Case& c : cases) {
        body->setVelocity(c.velocity);
        engine.frame(kFrame);
        body->setVelocity(c.velocity);
        engine.frame(kFrame);
        EXPECT_EQ(readout->text, c.text);
    }
}
