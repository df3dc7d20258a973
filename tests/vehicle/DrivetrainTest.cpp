// The drivetrain's buttons and per-frame writers: gear selection, the lever, the hand-throttle
// buttons, brakes with the brake lamps, steering, centre of mass and visual wheels.
#include <gtest/gtest.h>

#include "RigFixture.h"
#include "platform/core/Log.h"
#include "vehicle/Brakes.h"
#include "vehicle/Centermass.h"
#include "vehicle/GareBox.h"
#include "vehicle/Garesbox.h"
#include "vehicle/Gear.h"
#include "vehicle/HandRace.h"
#include "vehicle/MeshRotater.h"
#include "vehicle/Steering.h"

using namespace tv;
using namespace tv::test;

namespace {

// Tests the drivetrain components one at a time, each added to a scene object of its own or to a
// tractor. For the button components, wire() supplies the objects they switch, looked up by name,
// and call() presses a button by its method name; the test then reads which objects, gears or
// brakes changed. The components that work over time are given an axis value, a velocity or a
// setting, and are checked after some frames have run. References and settings are filled in
// before those frames, since some components look things up only once.
class DrivetrainTest : public RigTest {};

// Counts occurrences of the needle, so a line holding it twice counts twice. Each search resumes
// one character past the last hit, without which the loop would find the same one forever.
int countLines(const LogCapture& logs, std::string_view needle) {
    int n = 0;
    for (size_t at = logs.text().find(needle); at != std::string::npos; at = logs.text().find(needle, at + 1)) ++n;
    return n;
}

}  // namespace

TEST_F(DrivetrainTest, LeverSwapsTheForwardAndReverseSets) {
    auto* lever = add<GareBox>(scene->createObject("Lever"), "GareBox");
    auto objects = wire(*lever);
    ASSERT_EQ(objects.size(), 6u);
    // Each row names a button, then the objects it shows, then those it hides.
    // onGareForwardPressed shows the reverse set, because it is the forward face that gets pressed
    // and gives way to the other.
    checkSwitchTable(*lever, objects,
                     {
                         {"onGareForwardPressed", {"GareReverse", "Reverse", "HandRaceReverce"},
                          {"GareForward", "Forward", "HandRaceFarward"}},
                         {"onGareReversePressed", {"GareForward", "Forward", "HandRaceFarward"},
                          {"GareReverse", "Reverse", "HandRaceReverce"}},
                     });
    // Pressed twice (the lever's face changes in between) the screen is back where it started.
    setAll(objects, false);
    // Starts from a consistent screen with only the forward set showing, which is the state the
    // second press has to restore.
    for (const char* n : {"GareForward", "Forward", "HandRaceFarward"}) objects[n]->setActive(true);
    auto start = shownNames(objects);
    call(*lever, "onGareForwardPressed");
    // Without this check, two buttons that did nothing would also pass the comparison with the
    // start.
    EXPECT_NE(shownNames(objects), start);
    call(*lever, "onGareReversePressed");
    EXPECT_EQ(shownNames(objects), start);
}

TEST_F(DrivetrainTest, HandThrottleButtonsSwapItsTwoFaces) {
    auto* hand = add<HandRace>(scene->createObject("HandThrottle"), "HandRace");
    auto objects = wire(*hand);
    ASSERT_EQ(objects.size(), 2u);
    // The gearbox buttons work the opposite way round from the lever's own: racepressed shows
    // HandRaceForward, while GareBoxForwardpressed shows HandRaceReverse. The last row is empty
    // because HandRacepressed switches neither face.
    checkSwitchTable(*hand, objects,
                     {
                         {"racepressed", {"HandRaceForward"}, {"HandRaceReverse"}},
                         {"revesepressed", {"HandRaceReverse"}, {"HandRaceForward"}},
                         {"GareBoxForwardpressed", {"HandRaceReverse"}, {"HandRaceForward"}},
                         {"GareBoxrevesepressed", {"HandRaceForward"}, {"HandRaceReverse"}},
                         {"HandRacepressed", {}, {}},
                     });
}

TEST_F(DrivetrainTest, GearButtonsLeaveExactlyOneGearAndOneIndicator) {
    GameObject* tractor = scene->createObject("Tractor");
    // Filled in the order of kGearNames, so an index means the same gear here, in the indicator
    // list and in the cases.
    std::vector<Component*> gears;
    for (const char* name : Garesbox::kGearNames) gears.push_back(add(tractor, name));
    auto* box = add<Garesbox>(scene->createObject("GearButtons"), "Garesbox");
    auto objects = wire(*box);
    // Set before the frame below, during which the box looks up the gear components on this
    // tractor.
    box->Tractor = tractor;
    frames(1);

    struct Case {
        std::vector<const char*> presses;
        int gear;
    };
    // The last press decides: GareThree then GareTwo leaves index 1, and pressing GareFour twice
    // keeps it on instead of toggling it off.
    const Case cases[] = {
        {{"GareOne"}, 0},
        {{"GareOne", "GareThree"}, 2},
        {{"GareFour", "GareFour"}, 3},
        {{"GareThree", "GareTwo"}, 1},
    };
    const char* indicators[] = {"Gareonebackindicator", "Garetwobackindicator", "Garethreebackindicator",
                                "Garefourbackindicator"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.presses.back());
        // A scene that starts with every gear and indicator on still ends with one of each.
        for (Component* g : gears) g->setEnabled(true);
        setAll(objects, true);
        for (const char* p : c.presses) call(*box, p);
        // Goes through all four and not just the chosen one, so a gear or indicator left on from
        // the seeded state fails the case.
        for (int g = 0; g < 4; ++g) {
            EXPECT_EQ(gears[size_t(g)]->enabled(), g == c.gear) << Garesbox::kGearNames[size_t(g)];
            EXPECT_EQ(objects[indicators[g]]->activeSelf(), g == c.gear) << indicators[g];
        }
    }
}

TEST_F(DrivetrainTest, ATractorWithoutOneGearStillSwitchesTheOthers) {
    GameObject* tractor = scene->createObject("Tractor");
    Component* one = add(tractor, "Gareone");
    Component* two = add(tractor, "Garetwo");
    add(tractor, "Garethree");  // no Garefour
    auto* box = add<Garesbox>(scene->createObject("GearButtons"), "Garesbox");
    auto objects = wire(*box);
    box->Tractor = tractor;
    // Capturing has to begin before the first frame, because the missing gear is reported there.
    LogCapture logs;
    frames(1);
    EXPECT_EQ(countLines(logs, "Garesbox"), 1);
    EXPECT_TRUE(logs.contains("has no Garefour"));
    // Choosing the missing gear still turns the others off and lights its own indicator, so the
    // tractor is left with no gear enabled until another button is pressed.
    call(*box, "GareFour");
    EXPECT_FALSE(one->enabled());
    EXPECT_FALSE(two->enabled());
    EXPECT_TRUE(objects["Garefourbackindicator"]->activeSelf());
    call(*box, "GareTwo");
    EXPECT_TRUE(two->enabled());
    EXPECT_FALSE(objects["Garefourbackindicator"]->activeSelf());
    EXPECT_EQ(countLines(logs, "Garesbox"), 1);  // found once, not on every press
}

TEST_F(DrivetrainTest, BrakesHoldTheirWheelsAndLightEveryModelsLamps) {
    ground();
    TractorRig t = tractor();
    auto* brakes = add<Brakes>(t.body, "Brakes");
    auto lamps = wire(*brakes);
    ASSERT_EQ(lamps.size(), 36u);
    ASSERT_TRUE(lamps.count("saraj744RedLightsOn") && lamps.count("Mahindar475LightsOn") && lamps.count("Eher557LightsOff"));
    brakes->BLWC = t.BLWC;
    brakes->BRWC = t.BRWC;
    brakes->brake = 4000;

    struct Case {
        std::vector<const char*> presses;
        float left, right;
        bool lit;
    };
    // Each single brake button sets its own wheel and leaves the other as it was, so left followed
    // by right adds up to 4000 on both. Only notpressed clears them, and it clears both at once.
    const Case cases[] = {
        {{"onpressed"}, 4000, 4000, true},
        {{"Leftbrake"}, 4000, 0, true},
        {{"Rightbrake"}, 0, 4000, true},
        {{"Leftbrake", "Rightbrake"}, 4000, 4000, true},
        {{"Leftbrake", "Rightbrake", "notpressed"}, 0, 0, false},
        {{"onpressed", "notpressed"}, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.presses.front()) + " ... " + c.presses.back());
        // Releases both wheels first, since a torque left from the previous case would otherwise
        // remain on the side that a single button does not touch.
        call(*brakes, "notpressed");
        setAll(lamps, c.lit ? false : true);  // start from the other lamp state
        for (const char* p : c.presses) call(*brakes, p);
        // Read without running a frame, so the button methods have to write the torque themselves.
        EXPECT_EQ(t.BLWC->brakeTorque, c.left);
        EXPECT_EQ(t.BRWC->brakeTorque, c.right);
        for (auto& [name, o] : lamps) {
            bool isOn = nameMatches(name, "*LightsOn");
            // Lamps come in on and off versions that must be opposites. With lit true, a name
            // ending in LightsOn gives true == true and must be active, while a LightsOff name
            // gives false == true and must be hidden.
            EXPECT_EQ(o->activeSelf(), isOn == c.lit) << name;
        }
    }
    // Letting go of the throttle does not let go of the brakes.
    call(*brakes, "onpressed");
    setVertical(1);
    frames(3);
    setVertical(0);
    frames(3);
    EXPECT_EQ(t.BLWC->brakeTorque, 4000);
    EXPECT_EQ(t.BRWC->brakeTorque, 4000);
}

TEST_F(DrivetrainTest, SteeringGivesBothFrontWheelsTheAxisTimesItsAngle) {
    TractorRig t = tractor();
    auto* steer = add<Steering>(t.body, "Steering");
    steer->FLWC = t.FLWC;
    steer->FRWC = t.FRWC;
    steer->steeringangle = 30;
    // The angle is the axis times 30, so -0.25 gives -7.5 degrees. The rear wheel is read too, to
    // show that it does not steer.
    for (float axis : {-1.f, -0.25f, 0.f, 0.5f, 1.f}) {
        SCOPED_TRACE(axis);
        setHorizontal(axis);
        frames(1);
        EXPECT_FLOAT_EQ(t.FLWC->steerAngle, axis * 30);
        EXPECT_FLOAT_EQ(t.FRWC->steerAngle, axis * 30);
        EXPECT_EQ(t.BLWC->steerAngle, 0.f);
    }
}

TEST_F(DrivetrainTest, CentermassMovesTheBodysCentreAtStart) {
    TractorRig t = tractor();
    auto* cm = add<Centermass>(t.body, "Centermass");
    cm->com = {0, -0.4f, 0.3f};
    frames(1);
    // The test never assigns rb, so the component has to find the body on its own object.
    EXPECT_EQ(cm->rb, t.rb);
    Vec3 c = t.rb->localCenterOfMass();
    EXPECT_NEAR(c.x, 0, 1e-5);
    EXPECT_NEAR(c.y, -0.4f, 1e-5);
    EXPECT_NEAR(c.z, 0.3f, 1e-5);

    // Without a body on its object it says so once and does nothing else.
    LogCapture logs;
    auto* loose = add<Centermass>(scene->createObject("Loose"), "Centermass");
    frames(2);
    EXPECT_EQ(loose->rb, nullptr);
    // Two frames have run, so a message repeated every frame would give more than one line.
    EXPECT_EQ(logs.lines(), 1);
}

// The visual wheel sits on the collider's pose while the tractor rolls, and turns with it.
TEST_F(DrivetrainTest, MeshRotaterPutsTheVisualWheelOnItsColliderWhileRolling) {
    ground();
    TractorRig t = tractor();
    GameObject* visual = scene->createObject("BLWheelMesh");
    auto* rot = add<MeshRotater>(visual, "MeshRotater");
    rot->targetwheel = t.BLWC;
    frames(25);  // settle
    t.rb->setVelocity({0, 0, 3});
    // Taken after settling and before the rolling frames, so the later comparison measures only
    // the turn made while rolling.
    Quat before = visual->transform().rotation();
    frames(10);
    Vec3 pos;
    Quat q;
    t.BLWC->getWorldPose(pos, q);
    EXPECT_NEAR(glm::distance(visual->transform().position(), pos), 0, 1e-4);
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped; 1 then means equal rotations.
    EXPECT_NEAR(std::abs(glm::dot(visual->transform().rotation(), q)), 1, 1e-5);
    EXPECT_EQ(rot->wheelPosition, pos);
    // It rolled forwards, so the wheel turned.
    EXPECT_GT(t.body->transform().position().z, 0.3f);
    // The dot product is the cosine of half the angle between the two rotations, so a value below
    // 0.999 means a turn of more than about 5 degrees.
    EXPECT_LT(std::abs(glm::dot(before, visual->transform().rotation())), 0.999f);
}
