/*
 * Checks the named virtual axes that keys, gamepad, scripts and on-screen buttons all drive. A
 * test pushes events or presses a button, runs frames at a fixed step, and compares the axis with
 * the value its speed should have reached, so the frame counts are part of the arithmetic. Keys
 * ramp the value over game time, while gamepad input and script calls set it directly. The axes
 * belong to the input service and not to a scene, so the pointers taken in the fixture's setup
 * stay good after a scene change.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/virtual/AxisButton.h"

using namespace tv;

namespace {

constexpr double kDt = 1.0 / 60.0;

struct AxisFixture : ::testing::Test {
    Engine engine;
    Input* in = nullptr;
    VirtualAxis* vertical = nullptr;
    VirtualAxis* horizontal = nullptr;
    void SetUp() override {
        engine.newScene("axes");
        in = &Input::of(engine);
        vertical = in->virtualAxis("Vertical");
        horizontal = in->virtualAxis("Horizontal");
    }
    void key(int k, bool down) { in->pushEvent({down ? InputEventType::KeyDown : InputEventType::KeyUp, k}); }
    void frames(int n) { engine.runFrames(n, kDt); }
};

TEST_F(AxisFixture, AxesAreMadeOnceAndKeptAcrossScenes) {
    EXPECT_EQ(in->virtualAxis("Vertical"), vertical);
    VirtualAxis* custom = in->virtualAxis("Hydraulics");
    EXPECT_NE(custom, vertical);
    EXPECT_EQ(custom->name(), "Hydraulics");
    engine.newScene("next");
    EXPECT_EQ(in->virtualAxis("Hydraulics"), custom);
    // The new scene moves axes too.
    key(Key::W, true);
    frames(1);
    EXPECT_GT(vertical->value(), 0.f);
}

TEST_F(AxisFixture, KeyboardFeedsVerticalAndHorizontalAtTheirSpeed) {
    struct Case {
        int key;
        // A pointer to a fixture member, resolved through this in the loop.
        VirtualAxis* AxisFixture::*axis;
        float sign;
    };
    const Case cases[] = {{Key::W, &AxisFixture::vertical, 1},    {Key::Up, &AxisFixture::vertical, 1},
                          {Key::S, &AxisFixture::vertical, -1},   {Key::Down, &AxisFixture::vertical, -1},
                          {Key::D, &AxisFixture::horizontal, 1},  {Key::Right, &AxisFixture::horizontal, 1},
                          {Key::A, &AxisFixture::horizontal, -1}, {Key::Left, &AxisFixture::horizontal, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(keyName(c.key)));
        VirtualAxis* axis = this->*c.axis;
        key(c.key, true);
        frames(10);  // 3 per second for 1/6 s
        EXPECT_NEAR(axis->value(), 0.5f * c.sign, 1e-5);
        // Another 30 frames would add 1.5 at this speed, so the value has to stop at the key's 1.
        frames(30);
        EXPECT_FLOAT_EQ(axis->value(), c.sign);  // never past the key's value
        key(c.key, false);
        // Release runs back at the same rate: 1 - 3 * 10/60 = 0.5.
        frames(10);
        EXPECT_NEAR(axis->value(), 0.5f * c.sign, 1e-5);
        frames(30);
        // Exactly zero, so the next row starts from rest.
        EXPECT_EQ(axis->value(), 0.f);
    }
}

TEST_F(AxisFixture, MostRecentHoldWinsAndReleasingItFallsBackToTheOther) {
    key(Key::W, true);
    frames(60);
    ASSERT_FLOAT_EQ(vertical->value(), 1.f);
    key(Key::S, true);
    // One second at 3 per second covers the whole way from 1 to -1 with time to spare.
    frames(60);
    EXPECT_FLOAT_EQ(vertical->value(), -1.f);
    // W was never released, so its hold takes over again.
    key(Key::S, false);
    frames(60);
    EXPECT_FLOAT_EQ(vertical->value(), 1.f);
}

TEST_F(AxisFixture, GamepadTriggersAndStickDriveTheAxesDirectly) {
    auto pad = [&](int axis, float v) { in->pushEvent({InputEventType::GamepadAxis, axis, {}, {}, {v, 0, 0}}); };
    pad(GamepadAxis::TriggerRight, 0.8f);
    pad(GamepadAxis::LeftX, -0.6f);
    // One frame is enough because gamepad values do not ramp.
    frames(1);
    EXPECT_FLOAT_EQ(vertical->value(), 0.8f);
    EXPECT_FLOAT_EQ(horizontal->value(), -0.6f);
    pad(GamepadAxis::TriggerLeft, 0.3f);
    frames(1);
    // The triggers work against each other: 0.8 - 0.3 = 0.5.
    EXPECT_FLOAT_EQ(vertical->value(), 0.5f);
    // Inside the dead zone the stick lets go.
    pad(GamepadAxis::TriggerRight, 0.f);
    pad(GamepadAxis::TriggerLeft, 0.f);
    pad(GamepadAxis::LeftX, 0.1f);
    frames(1);
    EXPECT_EQ(vertical->value(), 0.f);
    EXPECT_EQ(horizontal->value(), 0.f);
    // Stick up (negative y in SDL) is forwards.
    pad(GamepadAxis::LeftY, -1.f);
    frames(1);
    EXPECT_FLOAT_EQ(vertical->value(), 1.f);
}

TEST_F(AxisFixture, ScriptSetHoldsUntilSetBack) {
    in->setAxis("Vertical", 0.7f);
    // The value is there at once, before any frame has run.
    EXPECT_FLOAT_EQ(vertical->value(), 0.7f);
    frames(30);
    EXPECT_FLOAT_EQ(vertical->value(), 0.7f);
    in->setAxis("Vertical", 0.f);
    EXPECT_EQ(vertical->value(), 0.f);
    frames(1);
    EXPECT_EQ(vertical->value(), 0.f);
    // Values past the range are clamped to 1.
    in->setAxis("Vertical", 5.f);
    EXPECT_FLOAT_EQ(vertical->value(), 1.f);
}

TEST_F(AxisFixture, AxesStandStillWhileGameTimeIsPaused) {
    key(Key::W, true);
    frames(10);
    const float before = vertical->value();
    // Frames still run, but scaled time stands still, so the ramp gains nothing while W stays
    // held.
    engine.time().timeScale = 0;
    frames(10);
    EXPECT_EQ(vertical->value(), before);
    engine.time().timeScale = 1;
    frames(1);
    EXPECT_GT(vertical->value(), before);
}

TEST_F(AxisFixture, AxisButtonHoldsWhilePressedAndReturnsOnRelease) {
    Scene& scene = *engine.scene();
    GameObject* go = scene.createObject("Race");
    auto* b = go->addComponent<AxisButton>();
    b->axisName = "Vertical";
    b->axisValue = -1;
    b->responseSpeed = 6;
    b->returnSpeed = 0;  // jumps back

    PointerEventData e;
    b->onPointerEvent(PointerEventKind::Down, e);
    frames(5);
    // Five frames at 6 per second: 6 * 5/60 = 0.5 towards -1.
    EXPECT_NEAR(vertical->value(), -0.5f, 1e-5);
    // A second finger on the same button: one release is not enough.
    b->onPointerEvent(PointerEventKind::Down, e);
    // Presses are counted: two downs and one up leave one, so the axis carries on to -1.
    b->onPointerEvent(PointerEventKind::Up, e);
    frames(5);
    EXPECT_NEAR(vertical->value(), -1.f, 1e-5);
    b->onPointerEvent(PointerEventKind::Up, e);
    frames(1);
    EXPECT_EQ(vertical->value(), 0.f);

    // Hiding a held button lets the axis go.
    b->onPointerEvent(PointerEventKind::Down, e);
    frames(3);
    ASSERT_LT(vertical->value(), 0.f);
    // No up event arrives for the press, so deactivating the object has to drop it; otherwise the
    // axis would stay held.
    go->setActive(false);
    frames(1);
    EXPECT_EQ(vertical->value(), 0.f);
    EXPECT_FALSE(b->pressed());
}

TEST_F(AxisFixture, FeedsCanBeReplaced) {
    // Removes the default bindings too, which is why W does nothing below.
    in->virtualInput().clearFeeds();
    // With zeros as the last two arguments the axis jumps to 1 in a single frame instead of
    // ramping.
    in->virtualInput().bindKey("Vertical", Key::Space, 1, 0, 0);
    key(Key::W, true);
    frames(5);
    EXPECT_EQ(vertical->value(), 0.f);
    key(Key::Space, true);
    frames(1);
    EXPECT_EQ(vertical->value(), 1.f);
}

}  // namespace
