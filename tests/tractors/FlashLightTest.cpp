// The trailer's turn signals: which side blinks, the blink's rhythm, and the equal-distance cancel.
#include <gtest/gtest.h>

#include "WiredFixture.h"
#include "platform/core/Log.h"
#include "platform/render/Light.h"
#include "tractors/FlashLight.h"

using namespace tv;
using namespace tv::test;

namespace {

constexpr double kDt = 0.01;

class FlashLightTest : public WiredTest {
protected:
    FlashLight* flash = nullptr;
    Light* left = nullptr;
    Light* right = nullptr;
    GameObject* target = nullptr;

    void SetUp() override {
        GameObject* trolley = scene->createObject("Trolley");
        trolley->transform().setPosition({10, 0, 5});
        GameObject* l = scene->createObject("LeftIndicator", trolley);
        l->transform().setLocalPosition({-1, 0, -2});
        GameObject* r = scene->createObject("RightIndicator", trolley);
        r->transform().setLocalPosition({1, 0, -2});
        left = l->addComponent<Light>();
        right = r->addComponent<Light>();
        left->intensity = right->intensity = 0.7f;  // neither dark nor fully lit yet
        flash = add<FlashLight>(trolley, "FlashLight");
        flash->flashLights = {left, right};
        flash->isActive = true;
        target = scene->createObject("Target");
    }
    void frames(int n) { engine.runFrames(n, kDt); }
    // Target at x offset from the trolley's middle: negative is nearer the left indicator.
    void putTarget(float x) { target->transform().setPosition({10 + x, 0, 5}); }
};

}  // namespace

TEST_F(FlashLightTest, NearerSideBlinksDarkThenLitAtFlashTime) {
    EXPECT_FLOAT_EQ(flash->flashTime, 0.47f);
    putTarget(-3);
    call(*flash, "SetTarget", target);
    frames(2);  // the indicators are found at the end of the first frame; blinking starts in the next
    ASSERT_TRUE(flash->blinkingLeft());
    EXPECT_FALSE(flash->blinkingRight());
    EXPECT_EQ(right->intensity, 0.f);
    // From the start of the blink: dark 0.47 s, lit 0.47 s, dark, lit ...
    struct Sample {
        double at;
        float intensity;
    };
    const Sample samples[] = {{0.20, 0}, {0.45, 0}, {0.50, 1}, {0.90, 1}, {0.97, 0}, {1.38, 0}, {1.45, 1}};
    double t = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.at);
        frames(int((s.at - t) / kDt + 0.5));
        t = s.at;
        EXPECT_EQ(left->intensity, s.intensity);
        EXPECT_EQ(right->intensity, 0.f);
    }
}

TEST_F(FlashLightTest, MovingAcrossSwitchesSidesInTheFirstFrameAndDarkensTheOther) {
    putTarget(4);
    flash->SetTarget(target);
    frames(2);
    ASSERT_TRUE(flash->blinkingRight());
    frames(60);  // into the lit half: a running side is not restarted frame after frame
    ASSERT_EQ(right->intensity, 1.f);
    EXPECT_EQ(left->intensity, 0.f);
    EXPECT_EQ(scene->routineCount(), 1u);
    putTarget(-0.5f);
    frames(1);
    EXPECT_TRUE(flash->blinkingLeft());
    EXPECT_FALSE(flash->blinkingRight());
    EXPECT_EQ(right->intensity, 0.f);
    EXPECT_EQ(left->intensity, 0.f);
    frames(60);
    EXPECT_EQ(right->intensity, 0.f);  // the right side's routine is gone, not just paused
    EXPECT_EQ(left->intensity, 1.f);
    EXPECT_EQ(scene->routineCount(), 1u);
}

TEST_F(FlashLightTest, EqualDistanceCancelsBothAndLogsThenEitherSideRestarts) {
    putTarget(3);
    flash->SetTarget(target);
    frames(60);
    ASSERT_TRUE(flash->blinkingRight());
    LogCapture logs;
    putTarget(0);  // dead ahead of the middle: exactly as far from both
    frames(1);
    EXPECT_FALSE(flash->blinkingLeft());
    EXPECT_FALSE(flash->blinkingRight());
    EXPECT_EQ(left->intensity, 0.f);
    EXPECT_EQ(right->intensity, 0.f);
    EXPECT_TRUE(logs.contains("Cancel"));
    EXPECT_EQ(logs.lines(), 1);
    frames(60);
    EXPECT_EQ(right->intensity, 0.f);  // stopped, so it never lights again
    for (float side : {-2.f, 2.f}) {
        SCOPED_TRACE(side);
        putTarget(0);
        frames(1);
        putTarget(side);
        frames(1);
        EXPECT_EQ(flash->blinkingLeft(), side < 0);
        EXPECT_EQ(flash->blinkingRight(), side > 0);
        frames(int(0.5 / kDt));
        EXPECT_EQ((side < 0 ? left : right)->intensity, 1.f);
    }
}

TEST_F(FlashLightTest, SwitchedOffStartsNothingButDoesNotStopABlink) {
    flash->isActive = false;
    putTarget(-3);
    flash->SetTarget(target);
    frames(60);
    EXPECT_FALSE(flash->blinkingLeft());
    EXPECT_EQ(left->intensity, 0.7f);  // untouched
    flash->isActive = true;
    frames(1);
    ASSERT_TRUE(flash->blinkingLeft());
    flash->isActive = false;
    putTarget(3);  // would switch sides if it were on
    frames(50);
    EXPECT_TRUE(flash->blinkingLeft());
    EXPECT_EQ(left->intensity, 1.f);
    EXPECT_EQ(right->intensity, 0.f);
}

TEST_F(FlashLightTest, WithoutTargetOrWithTooFewLightsNothingHappens) {
    frames(30);  // no target: nothing
    EXPECT_EQ(left->intensity, 0.7f);
    EXPECT_EQ(right->intensity, 0.7f);

    GameObject* other = scene->createObject("OneLampTrolley");
    auto* lonely = add<FlashLight>(other, "FlashLight");
    lonely->flashLights = {left};
    lonely->isActive = true;
    lonely->SetTarget(target);
    LogCapture logs;
    frames(30);
    EXPECT_EQ(logs.lines(), 1);
    EXPECT_FALSE(lonely->blinkingLeft());
    EXPECT_FALSE(lonely->blinkingRight());
}

TEST_F(FlashLightTest, HiddenAndShownAgainTheNearerSideBlinksAgain) {
    putTarget(-3);
    flash->SetTarget(target);
    frames(10);
    ASSERT_TRUE(flash->blinkingLeft());
    flash->gameObject().setActive(false);
    frames(5);
    flash->gameObject().setActive(true);
    frames(60);
    EXPECT_TRUE(flash->blinkingLeft());
    EXPECT_EQ(left->intensity, 1.f);
}
