/*
 * Feeds hand-made platform events into the input service of a bare engine and checks what game
 * code can read back. Each test pushes a batch of events, runs one frame, and then reads touches,
 * the pointer, keys, axes or sensors. Results that last a single frame, such as a key going down,
 * have to be read before the next frame runs, so the number of frames between a push and a check
 * matters. The fixture gives each of its tests a fresh engine, scene and service, so nothing held
 * in one test leaks into another.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"

using namespace tv;

namespace {

constexpr double kDt = 1.0 / 60.0;

struct InputFixture : ::testing::Test {
    Engine engine;
    // Points at the service kept by the engine above, so it must not outlive that member and is
    // never deleted here.
    Input* in = nullptr;
    void SetUp() override {
        engine.newScene("input");
        in = &Input::of(engine);
    }
    // The meaning of id depends on the type: a finger, a mouse button, a key code, or a gamepad
    // axis or button. Sensor and gamepad axis readings travel in value, the latter in x alone.
    void push(InputEventType type, int64_t id, Vec2 pos = Vec2(0), Vec2 delta = Vec2(0), Vec3 value = Vec3(0)) {
        in->pushEvent(InputEvent{type, id, pos, delta, value});
    }
    void frame() { engine.frame(kDt); }
};

TEST_F(InputFixture, FingerGoesThroughItsPhasesAndLeavesAfterEnding) {
    push(InputEventType::FingerDown, 77, {100, 200});
    frame();
    ASSERT_EQ(in->touchCount(), 1);
    EXPECT_EQ(in->touch(0).phase, TouchPhase::Began);
    // The platform's id 77 is not passed on; game code sees a small number starting at 0.
    EXPECT_EQ(in->touch(0).fingerId, 0);
    EXPECT_EQ(in->touch(0).position, Vec2(100, 200));

    frame();
    ASSERT_EQ(in->touchCount(), 1);
    // With no event for the finger, the second frame alone turns Began into Stationary.
    EXPECT_EQ(in->touch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(in->touch(0).deltaPosition, Vec2(0));

    // Two moves in one frame add up.
    push(InputEventType::FingerMove, 77, {110, 200});
    push(InputEventType::FingerMove, 77, {115, 190});
    frame();
    EXPECT_EQ(in->touch(0).phase, TouchPhase::Moved);
    // Measured from the last frame's position: 10 + 5 = 15 across, and 190 - 200 = -10 in y.
    EXPECT_EQ(in->touch(0).deltaPosition, Vec2(15, -10));
    EXPECT_EQ(in->touch(0).position, Vec2(115, 190));
    // The raw position stays where the finger first landed, whatever moves follow.
    EXPECT_EQ(in->touch(0).rawPosition, Vec2(100, 200));

    push(InputEventType::FingerUp, 77, {115, 190});
    frame();
    // A lifted finger stays listed for one frame so that its Ended phase can be read, and the
    // frame after drops it.
    ASSERT_EQ(in->touchCount(), 1);
    EXPECT_EQ(in->touch(0).phase, TouchPhase::Ended);
    frame();
    EXPECT_EQ(in->touchCount(), 0);
}

TEST_F(InputFixture, FingerIdsAreSmallReusedAndInArrivalOrder) {
    // The larger platform id arrives first, so ordering by that id instead of by arrival would
    // fail here.
    push(InputEventType::FingerDown, 5000, {10, 10});
    push(InputEventType::FingerDown, 9, {20, 20});
    frame();
    ASSERT_EQ(in->touchCount(), 2);
    EXPECT_EQ(in->touch(0).fingerId, 0);
    EXPECT_EQ(in->touch(1).fingerId, 1);

    // The first finger lifts; the next finger takes the freed id 0 but comes after the held one.
    push(InputEventType::FingerUp, 5000, {10, 10});
    // This frame reports the lift; id 0 is then free for the finger that lands in the next one.
    frame();
    push(InputEventType::FingerDown, 31, {30, 30});
    frame();
    ASSERT_EQ(in->touchCount(), 2);
    EXPECT_EQ(in->touch(0).fingerId, 1);
    EXPECT_EQ(in->touch(0).position, Vec2(20, 20));
    EXPECT_EQ(in->touch(1).fingerId, 0);
    EXPECT_EQ(in->touch(1).phase, TouchPhase::Began);
}

TEST_F(InputFixture, TapWithinOneFrameIsSeenAsDownAndUp) {
    push(InputEventType::FingerDown, 1, {50, 60});
    push(InputEventType::FingerUp, 1, {50, 60});
    frame();
    ASSERT_EQ(in->touchCount(), 1);
    // A touch holds one phase, so Began is never seen for such a quick tap. Code that must not
    // miss it reads the pointer flags or the samples, which keep both actions in order.
    EXPECT_EQ(in->touch(0).phase, TouchPhase::Ended);
    EXPECT_TRUE(in->pointerWentDown());
    EXPECT_TRUE(in->pointerWentUp());
    EXPECT_FALSE(in->pointerHeld());
    ASSERT_EQ(in->pointerSamples().size(), 2u);
    EXPECT_EQ(in->pointerSamples()[0].action, PointerAction::Down);
    EXPECT_EQ(in->pointerSamples()[1].action, PointerAction::Up);
}

TEST_F(InputFixture, MouseIsOneTouchUnlessSwitchedOffButAlwaysAPointer) {
    push(InputEventType::MouseDown, MouseButton::Left, {300, 400});
    frame();
    ASSERT_EQ(in->touchCount(), 1);
    EXPECT_TRUE(in->pointerHeld());
    EXPECT_TRUE(in->mouseButton(MouseButton::Left));
    push(InputEventType::MouseUp, MouseButton::Left, {300, 400});
    frame();
    // The first frame shows the touch as Ended and the second removes it.
    frame();
    EXPECT_EQ(in->touchCount(), 0);

    // From here the left button produces no touch, yet it still drives the pointer under the
    // mouse's own pointer id.
    in->setMouseActsAsTouch(false);
    push(InputEventType::MouseDown, MouseButton::Left, {300, 400});
    frame();
    EXPECT_EQ(in->touchCount(), 0);
    EXPECT_TRUE(in->pointerHeld());
    EXPECT_TRUE(in->pointerWentDown());
    ASSERT_EQ(in->pointerSamples().size(), 1u);
    EXPECT_EQ(in->pointerSamples()[0].pointerId, kMousePointerId);

    // Other buttons never press the pointer.
    push(InputEventType::MouseUp, MouseButton::Left, {300, 400});
    push(InputEventType::MouseDown, MouseButton::Right, {300, 400});
    frame();
    frame();
    EXPECT_FALSE(in->pointerHeld());
    // No release for the right button was pushed, so it is still held after two frames.
    EXPECT_TRUE(in->mouseButton(MouseButton::Right));
}

TEST_F(InputFixture, PrimaryPointerStaysWithTheFirstFingerWhileItIsDown) {
    push(InputEventType::FingerDown, 1, {100, 100});
    frame();
    push(InputEventType::FingerDown, 2, {500, 500});
    push(InputEventType::FingerMove, 2, {520, 500});
    frame();
    EXPECT_FALSE(in->pointerWentDown());  // the second finger is not the primary pointer
    EXPECT_EQ(in->pointerPosition(), Vec2(100, 100));
    // The second finger's 20 pixel move does not leak into the primary pointer's delta.
    EXPECT_EQ(in->pointerDelta(), Vec2(0));

    push(InputEventType::FingerMove, 1, {90, 130});
    frame();
    EXPECT_EQ(in->pointerDelta(), Vec2(-10, 30));
    // Mouse axes are a tenth of the pointer's pixel delta, so (-10, 30) reads as -1 and 3, and a
    // finger drives them as the mouse does.
    EXPECT_FLOAT_EQ(in->axis(EngineAxis::MouseX), -1.0f);
    EXPECT_FLOAT_EQ(in->axis(EngineAxis::MouseY), 3.0f);
    frame();
    EXPECT_FLOAT_EQ(in->axis(EngineAxis::MouseX), 0.0f);
}

TEST_F(InputFixture, NamedAxesFollowMouseMotionAndWheel) {
    EXPECT_EQ(engineAxisFromName("Mouse X"), EngineAxis::MouseX);
    EXPECT_EQ(engineAxisFromName("Mouse Y"), EngineAxis::MouseY);
    EXPECT_EQ(engineAxisFromName("Mouse ScrollWheel"), EngineAxis::MouseScrollWheel);
    // Axis names are matched with case, and an unknown name gives an empty optional.
    EXPECT_FALSE(engineAxisFromName("mouse x").has_value());

    // Sets the starting position. The move events carry no delta of their own, so the motion below
    // comes from positions: 130 - 100 = 30 gives 3, and 80 - 100 = -20 gives -2.
    push(InputEventType::MouseMove, 0, {100, 100});
    frame();
    push(InputEventType::MouseMove, 0, {130, 80});
    push(InputEventType::MouseWheel, 0, {}, {0, 1});
    push(InputEventType::MouseWheel, 0, {}, {0, 2});
    frame();
    EXPECT_FLOAT_EQ(in->axis(EngineAxis::MouseX), 3.0f);
    EXPECT_FLOAT_EQ(in->axis(EngineAxis::MouseY), -2.0f);
    // Wheel steps within a frame add up at a tenth each: (1 + 2) * 0.1 = 0.3.
    EXPECT_NEAR(in->axis(EngineAxis::MouseScrollWheel), 0.3f, 1e-6);
    EXPECT_EQ(in->mousePosition(), Vec2(130, 80));
    frame();
    EXPECT_EQ(in->axis(EngineAxis::MouseScrollWheel), 0.0f);
    EXPECT_EQ(in->axis(EngineAxis::MouseX), 0.0f);
}

TEST_F(InputFixture, KeysGoDownOnceStayHeldAndComeUp) {
    push(InputEventType::KeyDown, Key::H);
    frame();
    EXPECT_TRUE(in->getKeyDown(Key::H));
    EXPECT_TRUE(in->getKey(Key::H));
    EXPECT_TRUE(in->anyKeyDown());
    EXPECT_FALSE(in->getKeyDown(Key::E));

    // A repeat from a held key is not a new press.
    push(InputEventType::KeyDown, Key::H);
    frame();
    EXPECT_FALSE(in->getKeyDown(Key::H));
    EXPECT_TRUE(in->getKey(Key::H));

    push(InputEventType::KeyUp, Key::H);
    push(InputEventType::KeyDown, Key::Up);
    frame();
    EXPECT_TRUE(in->getKeyUp(Key::H));
    EXPECT_FALSE(in->getKey(Key::H));
    EXPECT_TRUE(in->getKeyDown(Key::Up));
    EXPECT_FALSE(in->getKey(Key::Down));  // neighbouring scancode keys are distinct
    frame();
    EXPECT_FALSE(in->getKeyUp(Key::H));
    // Codes outside the table are never held and never crash.
    EXPECT_FALSE(in->getKey(-5));
    EXPECT_FALSE(in->getKey(0x7fffffff));
}

TEST_F(InputFixture, AccelerometerReadsTheSensorPlusKeyTilt) {
    EXPECT_EQ(in->acceleration(), Vec3(0));
    push(InputEventType::Accelerometer, 0, {}, {}, {0.05f, -0.9f, 0.1f});
    frame();
    EXPECT_EQ(in->acceleration(), Vec3(0.05f, -0.9f, 0.1f));

    // Clears the stored sensor reading, so that the checks below see the key tilt alone.
    in->setAcceleration(Vec3(0));
    push(InputEventType::KeyDown, Key::Z);
    frame();
    EXPECT_FLOAT_EQ(in->acceleration().x, -0.2f);
    push(InputEventType::KeyUp, Key::Z);
    push(InputEventType::KeyDown, Key::X);
    frame();
    EXPECT_FLOAT_EQ(in->acceleration().x, 0.2f);
    push(InputEventType::KeyUp, Key::X);
    frame();
    EXPECT_FLOAT_EQ(in->acceleration().x, 0.0f);
}

TEST_F(InputFixture, GamepadAxesAndButtons) {
    push(InputEventType::GamepadAxis, GamepadAxis::LeftX, {}, {}, {-0.5f, 0, 0});
    // Out of range on purpose: the reading is clamped to 1.
    push(InputEventType::GamepadAxis, GamepadAxis::TriggerRight, {}, {}, {3.0f, 0, 0});
    push(InputEventType::GamepadButtonDown, GamepadButton::A);
    frame();
    EXPECT_FLOAT_EQ(in->gamepadAxis(GamepadAxis::LeftX), -0.5f);
    EXPECT_FLOAT_EQ(in->gamepadAxis(GamepadAxis::TriggerRight), 1.0f);
    // An axis number outside the known ones reads as 0.
    EXPECT_EQ(in->gamepadAxis(99), 0.0f);
    EXPECT_TRUE(in->gamepadButtonDown(GamepadButton::A));
    frame();
    EXPECT_FALSE(in->gamepadButtonDown(GamepadButton::A));
    // The down flag lasts one frame, while the held state stays until the button's up event.
    EXPECT_TRUE(in->gamepadButton(GamepadButton::A));
    push(InputEventType::GamepadButtonUp, GamepadButton::A);
    frame();
    EXPECT_TRUE(in->gamepadButtonUp(GamepadButton::A));
    EXPECT_FALSE(in->gamepadButton(GamepadButton::A));
}

TEST_F(InputFixture, ScreenSizeAndQuitFromEvents) {
    EXPECT_EQ(in->screenSize(), Vec2(1280, 720));
    // The new size travels in the event's position field.
    push(InputEventType::WindowResized, 0, {1920, 1080});
    push(InputEventType::Quit, 0);
    frame();
    EXPECT_EQ(in->screenSize(), Vec2(1920, 1080));
    EXPECT_TRUE(in->quitEventSeen());
    frame();
    // The quit flag shows for one frame only, so a caller has to check it every frame.
    EXPECT_FALSE(in->quitEventSeen());
}

TEST(InputService, OfAddsOnceAndKeepsTheSameService) {
    Engine engine;
    // A plain lookup never creates the service; only the first call of Input::of adds it.
    EXPECT_EQ(engine.service<Input>(), nullptr);
    Input& a = Input::of(engine);
    Input& b = Input::of(engine);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(engine.service<Input>(), &a);
}

}  // namespace
