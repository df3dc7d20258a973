// The driver's side: the driving screen's layouts from the stored choice, its handlers, tilt
// steering, the on-screen steering wheel under a finger, and the control-choice screen.
#include <gtest/gtest.h>

#include <cmath>

#include "WiredFixture.h"
#include "game/StorageKeys.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"
#include "vehicle/ControllSelection.h"
#include "vehicle/InputSystem.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/VehicleControllers.h"

using namespace tv;
using namespace tv::test;

namespace {

// Several expected values rest on this frame length: at 60 frames a second one arrow step closes a
// sixth of the gap, and a released wheel turns back 200 / 60, about 3.33 degrees, a frame.
constexpr double kDt = 1.0 / 60.0;
const Vec2 kCentre{640, 360};  // the wheel sits in the middle of a 1280 x 720 screen

// The constructor makes only the store and the input; a test puts its layout in the store first
// and then calls screen(), which points the scene and widget members at newly built objects.
// Pointers copied from an earlier screen() should not be used after the next one.
class InputTest : public WiredTest {
protected:
    KeyValueStore* kv = nullptr;
    Input* input = nullptr;
    GameObject* canvas = nullptr;
    InputSystem* in = nullptr;
    VehicleControllers* vc = nullptr;
    SteeringWheel* wheel = nullptr;
    GameObject* sWheel = nullptr;
    GameObject* arrows = nullptr;
    UiImage* reverseFace = nullptr;

    InputTest() {
        kv = &engine.addService(KeyValueStore::openInMemory());
        input = &Input::of(engine);
    }
    void frames(int n) { engine.runFrames(n, kDt); }
    // Pushes the event without running a frame, so a test has to call frames() before it looks at
    // what the finger did.
    void finger(InputEventType type, Vec2 p) { input->pushEvent(InputEvent{type, 1, p, Vec2(0), Vec3(0)}); }

    // A fresh scene with a controller and a driving screen, both groups shown or both hidden.
    void screen(bool groupsShown = true, bool withController = true) {
        // The inherited scene pointer has to move first, because every object below is created
        // through it.
        scene = &engine.newScene("drive");
        if (withController) {
            GameObject* body = scene->createObject("Tractor");
            // There is no ground in this scene, so with gravity on the body would fall for as long
            // as a test runs.
            body->addComponent<Rigidbody>()->useGravity = false;
            vc = add<VehicleControllers>(body, "VehicleControllers");
        }
        canvas = scene->createObject("Canvas");
        canvas->addComponent<Canvas>();
        scene->system<UiSystem>();
        sWheel = scene->createObject("SteeringWheelGroup", canvas);
        arrows = scene->createObject("ArrowKeys", canvas);
        sWheel->setActive(groupsShown);
        arrows->setActive(groupsShown);
        GameObject* image = scene->createObject("Wheel", sWheel);
        auto* rt = image->addComponent<RectTransform>();
        // The square reaches 100 from its centre, so the presses at (640, 460) and (640, 260) land
        // right on its edge.
        rt->sizeDelta = {200, 200};
        auto* graphic = image->addComponent<UiImage>();
        // The control hangs from the canvas while its image hangs from the wheel group, so hiding
        // the group hides the image but leaves this object active.
        wheel = add<SteeringWheel>(scene->createObject("WheelControl", canvas), "SteeringWheel");
        wheel->UI_Element = graphic;
        GameObject* rev = scene->createObject("Reverse", canvas);
        rev->addComponent<RectTransform>()->anchoredPosition = {500, 0};  // clear of the wheel
        reverseFace = rev->addComponent<UiImage>();
        in = add<InputSystem>(scene->createObject("Controls", canvas), "InputSystem");
        in->sWheel = sWheel;
        in->arrowKeys = arrows;
        in->steeringWheel = wheel;
        in->reverseImage = reverseFace;
    }
};

}  // namespace

TEST_F(InputTest, StoredLayoutSetsUpTheScreen) {
    struct Case {
        const char* what;
        int stored;  // -1: nothing stored
        bool wheelShown, arrowsShown;
        bool wheelLayout, tiltLayout;
        bool untouched;
    };
    const Case cases[] = {
        {"nothing stored", -1, true, false, true, false, false},
        {"wheel", 0, true, false, true, false, false},
        {"arrows", 1, false, true, false, false, false},
        {"tilt", 3, false, false, false, true, false},
        {"2 is no layout", 2, false, false, false, false, true},
        {"negative", -5, false, false, false, false, true},
    };
    for (const Case& c : cases) {
        // Running each case from both states shows that a layout really sets the groups, since one
        // that already matched would pass untouched. For 2 and -5 it shows that whatever was there
        // is kept.
        for (bool shownBefore : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (shownBefore ? ", groups shown" : ", groups hidden"));
            // Without this the \"nothing stored\" case would read the layout left by the case or
            // pass before it.
            kv->deleteAll();
            if (c.stored != -1) GameStore(*kv).setInt(StoreKey::ControlType, c.stored);
            screen(shownBefore);
            frames(2);
            EXPECT_EQ(sWheel->activeSelf(), c.untouched ? shownBefore : c.wheelShown);
            EXPECT_EQ(arrows->activeSelf(), c.untouched ? shownBefore : c.arrowsShown);
            EXPECT_EQ(in->wheelLayout(), c.wheelLayout);
            EXPECT_EQ(in->tiltLayout(), c.tiltLayout);
            EXPECT_EQ(in->drivenController(), vc);
            EXPECT_EQ(in->controllType, InputType::Mobile);
        }
    }
}

TEST_F(InputTest, ButtonsFeedTheControllerEveryFrame) {
    GameStore(*kv).setInt(StoreKey::ControlType, 1);
    screen();
    // Before the end of the first frame the screen is not yet in its touch mode: a release is ignored.
    call(*in, "Throttle");
    call(*in, "ThrottleRelease");
    EXPECT_EQ(in->motor(), 1);
    frames(2);
    call(*in, "ThrottleRelease");
    EXPECT_EQ(in->motor(), 0);

    call(*in, "ToggleReversing");
    EXPECT_EQ(reverseFace->sprite, in->reverseOnSprite);
    // The direction is fixed when Throttle is called: with reverse on it gives -1, switching
    // reverse off leaves that -1 alone, and only the next Throttle call gives 1.
    call(*in, "Throttle");
    EXPECT_EQ(in->motor(), -1);
    call(*in, "ToggleReversing");  // choosing forwards again does not flip a held throttle
    EXPECT_EQ(reverseFace->sprite, in->reverseOffSprite);
    EXPECT_EQ(in->motor(), -1);
    call(*in, "Brake", true);
    // The handlers change the screen's own values; this frame passes the throttle and hand brake
    // on to the controller.
    frames(1);
    EXPECT_EQ(vc->throttle(), -1);
    EXPECT_TRUE(vc->handBrakeHeld());
    call(*in, "Brake", false);
    call(*in, "Throttle");
    frames(1);
    EXPECT_EQ(vc->throttle(), 1);
    EXPECT_FALSE(vc->handBrakeHeld());
}

// Each call closes a sixth of the remaining gap at 60 frames a second; release centres at once.
TEST_F(InputTest, ArrowSteeringEasesOneStepPerCall) {
    GameStore(*kv).setInt(StoreKey::ControlType, 1);
    screen();
    frames(2);
    for (bool right : {true, false}) {
        SCOPED_TRACE(right ? "right" : "left");
        const float target = right ? 1.f : -1.f;
        float expected = 0;
        // No frame runs between the calls, so each call must make its own step instead of waiting
        // for an update.
        for (int i = 0; i < 12; ++i) {
            call(*in, "Steer", right);
            // Going right, the value runs 0.167, 0.306 and so on to about 0.888 after twelve
            // calls, so it nears the target without reaching it.
            expected += (target - expected) / 6;
            EXPECT_NEAR(in->steer(), expected, 1e-5);
        }
        frames(1);
        EXPECT_NEAR(vc->steering(), expected, 1e-5);  // nothing but the calls moves it
        call(*in, "SteerRelease");
        EXPECT_EQ(in->steer(), 0);
    }
}

TEST_F(InputTest, TiltSteersInProportionToTheSmoothedSidewaysPull) {
    struct Case {
        float g, settled;
    };
    // The settled value is ten times the sideways pull, limited to -1 and 1: 0.05 gives 0.5, 0.1
    // just reaches full lock, and 0.4 stays there.
    const Case cases[] = {{0.05f, 0.5f}, {-0.05f, -0.5f}, {0.1f, 1}, {0.4f, 1}, {-0.25f, -1}, {0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.g);
        kv->deleteAll();
        GameStore(*kv).setInt(StoreKey::ControlType, 3);
        screen();
        input->setAcceleration(Vec3(c.g, -1, 0));
        frames(2);
        const float early = in->steer();
        // Five seconds is long enough for the smoothing to come within 0.001 of its final value.
        frames(300);
        EXPECT_NEAR(in->steer(), c.settled, 1e-3);
        EXPECT_NEAR(vc->steering(), c.settled, 1e-3);
        // With no pull both values are 0, and the strict comparison would fail.
        if (c.g != 0) {
            EXPECT_LT(std::abs(early), std::abs(c.settled));  // smoothed, not a jump
        }
    }
    // A broken reading in the middle of steering is passed over, and tilting goes on afterwards.
    input->setAcceleration(Vec3(std::nanf(""), -1, 0));
    frames(5);
    EXPECT_TRUE(std::isfinite(in->steer()));
    EXPECT_TRUE(std::isfinite(vc->steering()));
    input->setAcceleration(Vec3(0.05f, -1, 0));
    frames(300);
    // A NaN that got into the smoothed value would stay in every later one, so settling at 0.5
    // again shows that the bad reading left no trace.
    EXPECT_NEAR(in->steer(), 0.5f, 1e-3);
    input->setAcceleration(Vec3(0));
}

TEST_F(InputTest, WheelTurnsWithAFingerCirclingItAndIgnoresTheDeadCentre) {
    screen();
    frames(2);
    // The finger positions below are screen points worked out around kCentre, so they mean nothing
    // unless the wheel is really there.
    ASSERT_NEAR(wheel->centre().x, kCentre.x, 1e-3);
    ASSERT_NEAR(wheel->centre().y, kCentre.y, 1e-3);
    struct Case {
        const char* what;
        Vec2 from, to;
        float angle;
    };
    // Clockwise is positive. From the right edge to the lower right the finger goes from 90 to 135
    // degrees from the top, a turn of 45. In the last case it is 45 degrees from the top on either
    // side, which counts as no change. The point (655, 360) is only 15 from the centre and is
    // ignored.
    const Case cases[] = {
        {"top to right edge", {640, 450}, {730, 360}, 90},
        {"top to left edge", {640, 450}, {550, 360}, -90},
        {"right edge to lower right", {730, 360}, {640 + 70.710678f, 360 - 70.710678f}, 45},
        {"bottom to lower left", {640, 260}, {640 - 70.710678f, 360 - 70.710678f}, 45},
        {"within the dead centre", {640, 450}, {655, 360}, 0},
        {"jump across at the same angle", {680, 400}, {600, 400}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        finger(InputEventType::FingerDown, c.from);
        frames(1);
        EXPECT_TRUE(wheel->held()) << scene->system<UiSystem>().raycast(c.from);
        finger(InputEventType::FingerMove, c.to);
        frames(1);
        EXPECT_NEAR(wheel->GetAngle(), c.angle, 1e-3);
        frames(1);
        // Full lock is 200 degrees, so a turn of 90 steers 0.45 and one of 45 steers 0.225.
        EXPECT_NEAR(in->steer(), c.angle / 200, 1e-4);
        // The image shows the angle as a clockwise turn.
        const Quat q = wheel->UI_Element->transform().localRotation();
        // Turning the right-pointing axis and taking its angle gives a counter-clockwise reading,
        // hence the minus sign: 90 degrees clockwise reads as -90.
        EXPECT_NEAR(glm::degrees(std::atan2((q * kRight).y, (q * kRight).x)), -c.angle, 1e-2);
        finger(InputEventType::FingerUp, c.to);
        // The same wheel serves all cases, so it must be back at 0 before the next press. The
        // largest turn, 90 degrees, needs about 27 frames at 200 degrees a second.
        frames(70);  // springs back
        EXPECT_EQ(wheel->GetAngle(), 0);
    }
}

TEST_F(InputTest, WheelStopsAtItsLimitAndSpringsBackToExactlyCentreInOneSecond) {
    screen();
    frames(2);
    // Wind it clockwise round and round: the limit holds at 200 degrees.
    finger(InputEventType::FingerDown, {640, 460});
    frames(1);
    // 64 steps of 15 degrees make 960, well over two turns. The wheel passes 200 at the fourteenth
    // step, and the rest must not move it.
    for (int step = 1; step <= 64; ++step) {
        const float a = glm::radians(float(step) * 15);
        // Sine for x and cosine for y start the circle at the top and run it clockwise, at the
        // radius of the first press.
        finger(InputEventType::FingerMove, kCentre + 100.f * Vec2(std::sin(a), std::cos(a)));
        frames(1);
    }
    EXPECT_EQ(wheel->GetAngle(), 200);
    EXPECT_EQ(wheel->GetClampedValue(), 1);
    // 960 degrees is where the last move ended, so letting go adds no turn of its own.
    finger(InputEventType::FingerUp, kCentre + 100.f * Vec2(std::sin(glm::radians(960.f)), std::cos(glm::radians(960.f))));
    frames(1);
    ASSERT_FALSE(wheel->held());
    const float released = wheel->GetAngle();
    // The frame that handles the release already makes the first step back, from 200 to about
    // 196.67.
    EXPECT_NEAR(released, 200 - 200 * kDt, 1e-3);
    float last = released;
    // These 59 frames and the release frame make 60, one second in all. Sixty steps of a sixtieth
    // of 200 could miss 0 by a rounding error, yet the last check asks for exactly 0.
    for (int f = 1; f < 60; ++f) {
        frames(1);
        EXPECT_LE(wheel->GetAngle(), last);
        EXPECT_GE(wheel->GetAngle(), 0);  // never past centre
        last = wheel->GetAngle();
    }
    EXPECT_EQ(wheel->GetAngle(), 0);  // one second after release
}

TEST_F(InputTest, ControlChoiceReachesTheDrivingScreen) {
    struct Case {
        int id;
        bool wheelShown, arrowsShown, tilt;
    };
    // 2 is left out because the driving screen has no layout for it.
    const Case cases[] = {{0, true, false, false}, {1, false, true, false}, {3, false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        kv->deleteAll();
        scene = &engine.newScene("menu");
        auto* sel = add<ControllSelection>(scene->createObject("Choice"), "ControllSelection");
        GameObject* page = scene->createObject("ChoicePage");
        call(*sel, "SelectControl", c.id);
        call(*sel, "SetFalse", page);
        EXPECT_FALSE(page->activeSelf());
        EXPECT_EQ(GameStore(*kv).getInt(StoreKey::Controll), c.id);
        // This replaces the menu scene, so sel and page must not be used from here on. The test
        // hands nothing over itself; the choice has to arrive through the store.
        screen();
        frames(2);
        EXPECT_EQ(sWheel->activeSelf(), c.wheelShown);
        EXPECT_EQ(arrows->activeSelf(), c.arrowsShown);
        EXPECT_EQ(in->tiltLayout(), c.tilt);
    }
}

TEST_F(InputTest, WithoutAControllerTheScreenStaysIdle) {
    screen(true, false);
    call(*in, "Throttle");
    // These frames run with no controller to feed; the press must survive them, so motor() still
    // reads 1.
    frames(3);
    EXPECT_EQ(in->drivenController(), nullptr);
    EXPECT_EQ(in->motor(), 1);
}
