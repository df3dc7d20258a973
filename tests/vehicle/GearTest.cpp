// Gears and the hand throttle: the speed cap, measured from the back-left wheel's spin.
#include <gtest/gtest.h>

#include "RigFixture.h"
#include "vehicle/Garesbox.h"
#include "vehicle/Gear.h"
#include "vehicle/HandRace.h"
#include "vehicle/WheelSpeed.h"

using namespace tv;
using namespace tv::test;

namespace {

class GearTest : public RigTest {
protected:
    // Spins the back-left wheel of a tractor held in the air, then lets it run free at that spin.
    void spin(TractorRig& t, float torque, int steps) {
        t.BLWC->motorTorque = torque;
        frames(steps);
        t.BLWC->motorTorque = 0;
    }
    TractorRig airborne() {
        TractorRig t = tractor({0, 20, 0});
        t.rb->useGravity = false;
        return t;
    }
};

}  // namespace

// One table for both writers: they agree below the cap and differ at it and above.
TEST_F(GearTest, CapCutsAGearButNotTheHandThrottle) {
    TractorRig t = airborne();
    auto* gear = add<Gear>(t.body, "Gareone");
    auto* hand = add<HandRace>(t.body, "HandRace");
    gear->BLWC = hand->BLWC = t.BLWC;
    gear->BRWC = hand->BRWC = t.BRWC;
    gear->speed = hand->speed = 1200;
    frames(1);  // both start
    gear->setEnabled(false);
    hand->setEnabled(false);

    constexpr float kKeep = 77;  // what the wheels held before the writer ran
    struct Case {
        const char* what;
        float spinTorque;  // sign sets the direction of roll
        float axis;
        float capOffset;  // maxSpeed = measured speed + this
        float absoluteCap;
        bool useAbsolute;
        float gearTorque;
        float handTorque;  // kKeep: left unchanged
    };
    const Case cases[] = {
        {"exactly at the cap", 300, 1, 0, 0, false, 0, kKeep},
        {"just below the cap", 300, 1, 0.01f, 0, false, 1200, 1200},
        {"above the cap", 300, 1, -5, 0, false, 0, kKeep},
        {"above the cap, half throttle", 300, 0.5f, -5, 0, false, 0, kKeep},
        {"rolling backwards, reverse throttle", -300, -1, 0, 5, true, -1200, -1200},
        {"rolling backwards past any cap", -300, -1, 0, 0, true, -1200, -1200},
        {"rolling backwards, forward throttle", -300, 0.5f, 0, 5, true, 600, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Behaviour* writer : std::initializer_list<Behaviour*>{gear, hand}) {
            bool isGear = writer == gear;
            SCOPED_TRACE(isGear ? "gear" : "hand throttle");
            t.BLWC->motorTorque = 0;
            spin(t, c.spinTorque, 10);
            float v = wheelSpeedKmh(*t.BLWC);
            ASSERT_NE(v, 0.f);
            ASSERT_EQ(v > 0, c.spinTorque > 0);
            float cap = c.useAbsolute ? c.absoluteCap : v + c.capOffset;
            setVertical(c.axis);
            t.BLWC->motorTorque = kKeep;
            t.BRWC->motorTorque = kKeep;
            if (isGear) {
                gear->maxSpeed = cap;
                gear->update();
                EXPECT_EQ(gear->currentSpeed, v);
            } else {
                hand->maxSpeed = cap;
                hand->update();
                EXPECT_EQ(hand->currentSpeed, v);
            }
            float want = isGear ? c.gearTorque : c.handTorque;
            EXPECT_EQ(t.BLWC->motorTorque, want);
            EXPECT_EQ(t.BRWC->motorTorque, want);
            t.BLWC->motorTorque = 0;
            spin(t, -c.spinTorque, 10);  // back to a standstill for the next case
        }
    }
}

TEST_F(GearTest, SpeedIsMeasuredFromTheBackLeftWheelOnly) {
    TractorRig t = airborne();
    auto* gear = add<Gear>(t.body, "Garetwo");
    gear->BLWC = t.BLWC;
    gear->BRWC = t.BRWC;
    gear->speed = 1000;
    gear->maxSpeed = 1000;
    frames(1);
    gear->setEnabled(false);
    t.BRWC->motorTorque = 400;  // only the right wheel turns
    frames(10);
    gear->update();
    EXPECT_EQ(gear->currentSpeed, 0.f);
    EXPECT_NE(wheelSpeedKmh(*t.BRWC), 0.f);
}

// On the road the cap holds: every frame at or over the cap writes 0, every frame under it full
// torque, and the tractor hovers at the cap. Another gear's button lifts the cap to its own.
TEST_F(GearTest, OnTheRoadEachGearHoldsItsCap) {
    ground();
    TractorRig t = tractor();
    GameObject* tractorObj = t.body;
    std::vector<Gear*> gears;
    const float caps[] = {8, 16, 24, 32};
    for (size_t g = 0; g < 4; ++g) {
        auto* gear = add<Gear>(tractorObj, Garesbox::kGearNames[g]);
        gear->BLWC = t.BLWC;
        gear->BRWC = t.BRWC;
        gear->speed = 1500;
        gear->maxSpeed = caps[g];
        gears.push_back(gear);
    }
    auto* box = add<Garesbox>(scene->createObject("GearButtons"), "Garesbox");
    box->Tractor = tractorObj;
    frames(25);  // settle on the springs
    call(*box, "GareOne");
    setVertical(1);

    // Drives in one gear; returns the top speed of the second half. Stops at the first frame whose
    // torque does not match the cap rule.
    auto drive = [&](int gear, int seconds) {
        Gear* g = gears[size_t(gear)];
        float top = -1e9f;
        for (int f = 0; f < seconds * 50; ++f) {
            frames(1);
            float want = g->currentSpeed < g->maxSpeed ? 1500.f : 0.f;
            if (t.BLWC->motorTorque != want || t.BRWC->motorTorque != want) {
                ADD_FAILURE() << "frame " << f << " at " << g->currentSpeed << " km/h: torque " << t.BLWC->motorTorque
                              << " / " << t.BRWC->motorTorque << ", want " << want;
                break;
            }
            if (f > seconds * 25) top = std::max(top, g->currentSpeed);
        }
        return top;
    };
    float top1 = drive(0, 6);
    EXPECT_NEAR(gears[0]->currentSpeed, 8, 1.0);
    EXPECT_LT(top1, 9.0f);
    call(*box, "GareTwo");
    float top2 = drive(1, 6);
    EXPECT_NEAR(gears[1]->currentSpeed, 16, 1.0);
    EXPECT_LT(top2, 17.0f);
    // The gear that is no longer selected wrote nothing: its reading is stale.
    EXPECT_LT(gears[0]->currentSpeed, 9.0f);
}

TEST_F(GearTest, ReversingIsNeverCut) {
    ground();
    TractorRig t = tractor();
    auto* gear = add<Gear>(t.body, "Gareone");
    gear->BLWC = t.BLWC;
    gear->BRWC = t.BRWC;
    gear->speed = 1500;
    gear->maxSpeed = 8;
    frames(25);
    setVertical(-1);
    frames(6 * 50);
    EXPECT_LT(gear->currentSpeed, -12.f);
    EXPECT_EQ(t.BLWC->motorTorque, -1500.f);
    EXPECT_LT(t.body->transform().position().z, -5.f);
}

// A wheel destroyed under a running gear (a part knocked off, a copy cleared away): the gear's
// reference reads empty and it stops driving, instead of writing into the freed wheel.
TEST_F(GearTest, AGearWhoseWheelIsDestroyedStopsDriving) {
    TractorRig t = airborne();
    auto* gear = add<Gear>(t.body, "Gareone");
    gear->BLWC = t.BLWC;
    gear->BRWC = t.BRWC;
    gear->speed = 1200;
    gear->maxSpeed = 1000;
    setVertical(1);
    frames(2);
    ASSERT_EQ(t.BRWC->motorTorque, 1200);
    scene->destroy(&t.BLWC->gameObject());
    frames(1);  // freed at the end of this frame
    EXPECT_EQ(gear->BLWC, nullptr);
    t.BRWC->motorTorque = 0;
    frames(3);
    EXPECT_EQ(t.BRWC->motorTorque, 0) << "no torque from a gear that has lost its wheel";
}
