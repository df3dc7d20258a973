// The vehicle controller: what each wheel gets from throttle, steering and hand brake against the
// body's measured motion, the lights and lamps, the gear ladder and the controller's sounds.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RigFixture.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collision.h"
#include "platform/render/Light.h"
#include "vehicle/VehicleAudio.h"
#include "vehicle/VehicleControllers.h"

using namespace tv;
using namespace tv::test;

namespace {

// Checks what the vehicle controller and its audio component write to wheels, lights, lamps and
// sound sources for given speeds and inputs. Apart from the garage test, every test calls build()
// first, which makes the rig and runs a frame. A driving case then sets the body's velocity and
// lets update() measure it, hands throttle, steering and hand brake to Move(), and has them
// written out by VehicleEngine() or update(). That order matters, because the measured motion
// decides whether a throttle brakes and how far the wheels may steer. The gear test instead steps
// the engine and watches the ladder move.
constexpr float kPower = 1400;

class ControllerTest : public RigTest {
protected:
    TractorRig t;
    VehicleControllers* vc = nullptr;
    VehicleAudio* va = nullptr;
    AudioSource* engineSource = nullptr;
    AudioSource* beep = nullptr;
    AudioSource* crash = nullptr;
    Light* brakeLight = nullptr;
    Light* reverseLight = nullptr;
    GameObject* lampsLit = nullptr;
    GameObject* lampsDark = nullptr;
    std::vector<GameObject*> visuals;
    // The fixture owns the clip. The sources and EngineSound receive only its raw pointer, so it
    // has to be kept alive here.
    std::shared_ptr<AudioClip> clip = AudioClip::fromFloats(8000, std::vector<float>(8000, 0.1f));

    // A controller on a body floating without gravity, so its velocity stays what a case sets.
    void build(int wheels = 4) {
        t = tractor({0, 30, 0});
        t.rb->useGravity = false;
        engineSource = t.body->addComponent<AudioSource>();
        engineSource->playOnAwake = false;
        vc = add<VehicleControllers>(t.body, "VehicleControllers");
        va = add<VehicleAudio>(t.body, "VehicleAudio");
        // The order is front left, front right, back left, back right. The tests read indices 0
        // and 1 as the steered pair and 2 and 3 as the rear pair, which brakes at half strength.
        vc->Wheel_Colliders = {t.FLWC, t.FRWC, t.BLWC, t.BRWC};
        for (int i = 4; i < wheels; ++i) vc->Wheel_Colliders.push_back(wheel(t.body, "Extra", {0, 0, -2.f}, 0.5f));
        for (size_t i = 0; i < vc->Wheel_Colliders.size(); ++i) visuals.push_back(scene->createObject("Visual"));
        // Visual wheels pair with colliders by index, so there has to be one for each, extras
        // included.
        vc->Wheel_Transforms.assign(visuals.begin(), visuals.end());
        // A factor of 1 in every gear leaves the torque at throttle times kPower, so the expected
        // values do not depend on the gear in use.
        vc->gearsPower = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        vc->canControll = true;
        lampsLit = scene->createObject("Redlightsflowing");
        lampsDark = scene->createObject("Redlightsnotflowing");
        vc->Redlightsflowing = lampsLit;
        vc->Redlightsnotflowing = lampsDark;
        brakeLight = scene->createObject("Brake")->addComponent<Light>();
        reverseLight = scene->createObject("Reverse")->addComponent<Light>();
        vc->brakeLights = {brakeLight};
        vc->reverseLights = {reverseLight};
        // With playOnAwake off, a source found playing must have been started by the code under
        // test. Looping keeps the beep going until something stops it; the crash sound has it
        // turned off again below.
        auto source = [&](const char* name) {
            auto* s = scene->createObject(name)->addComponent<AudioSource>();
            s->playOnAwake = false;
            s->loop = true;
            s->clip = clip.get();
            return s;
        };
        beep = source("Beep");
        crash = source("Crash");
        crash->loop = false;
        va->vehicleBackingUp = beep;
        va->crashSound = crash;
        va->EngineSound = clip.get();
        // Lets the components start once their references are set. The audio test relies on this,
        // as it expects gearSource to exist straight after build().
        frames(1);
    }

    // Puts the body in motion along its own z axis and lets the controller measure it.
    void moving(float mph) {
        // The argument is in mph and the body takes metres per second. The vector lies along world
        // z, which is the body's own axis only while the rig is unrotated; the cab test turns the
        // body but passes 0.
        t.rb->setVelocity(Vec3(0, 0, mph / VehicleControllers::kMphPerMs));
        t.rb->setAngularVelocity(Vec3(0));
        // With control on, update() also writes to the wheels, still using the inputs of the last
        // Move(). A case therefore calls Move() and VehicleEngine() after this to get its own
        // result.
        vc->update();
    }

    const std::vector<Ref<WheelCollider>>& w() const { return vc->Wheel_Colliders; }
};

}  // namespace

// Each row: the body's motion, the inputs, and every wheel's brake and motor torque with the
// lights that follow.
TEST_F(ControllerTest, BrakesLightsAndTorqueAgainstTheDirectionOfTravel) {
    build();
    struct Case {
        const char* what;
        float mph;  // signed: negative rolls backwards
        float throttle;
        bool hand;
        float frontBrake, rearBrake, motor;
        // The brake light comes on with either brake while rolling forwards. When reversing under
        // power the reverse light is on instead, and the brake light stays dark even with the hand
        // brake pulled.
        float brakeIntensity, reverseIntensity;
        // The lamps follow the hand brake alone, so rows that brake through the throttle leave
        // this false.
        bool lampsShowLit;
    };
    // Motor torque is throttle times 1400, held at -700 backwards. A throttle against the motion
    // also brakes once past the dead zone, which ends between 0.07 and 0.08: -0.08 at 20 mph gives
    // 112 in front, 56 at the rear and a motor torque of -112. The hand brake puts 1400 on all
    // four wheels without cutting the motor.
    const Case cases[] = {
        {"-0.05 rolling forwards: inside the dead zone", 20, -0.05f, false, 0, 0, -70, 0, 0, false},
        {"+0.05 rolling backwards: inside the dead zone", -5, 0.05f, false, 0, 0, 70, 0, 0, false},
        {"-0.07 is still inside", 20, -0.07f, false, 0, 0, -98, 0, 0, false},
        {"-0.08 rolling forwards brakes", 20, -0.08f, false, 0.08f * kPower, 0.04f * kPower, -112, 1, 0, false},
        {"+0.08 rolling backwards brakes", -5, 0.08f, false, 0.08f * kPower, 0.04f * kPower, 112, 1, 0, false},
        {"full throttle with travel never brakes", 20, 1, false, 0, 0, kPower, 0, 0, false},
        {"-1 still rolling forwards: brakes and pulls back", 20, -1, false, kPower, 0.5f * kPower, -0.5f * kPower, 1, 0,
         false},
        {"-1 rolling backwards: reversing", -5, -1, false, 0, 0, -0.5f * kPower, 0, 1, false},
        {"hand brake with full throttle keeps the torque", 20, 1, true, kPower, kPower, kPower, 1, 0, true},
        {"hand brake while reversing", -5, -1, true, kPower, kPower, -0.5f * kPower, 0, 1, true},
        {"idle at a standstill", 0, 0, false, 0, 0, 0, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No row expects this value, so a brake torque of 0 has to be written rather than merely
        // left alone.
        for (WheelCollider* wc : w()) wc->brakeTorque = 123;
        // Both lamp objects start in the wrong state, so each case has to switch them.
        lampsLit->setActive(!c.lampsShowLit);
        lampsDark->setActive(c.lampsShowLit);
        moving(c.mph);
        // Standing still does not count as reversing, so the 0 mph row expects false.
        ASSERT_EQ(vc->reversing, c.mph < 0);
        vc->Move(c.throttle, 0, c.hand);
        vc->VehicleEngine();
        EXPECT_NEAR(w()[0]->brakeTorque, c.frontBrake, 1e-3);
        EXPECT_NEAR(w()[1]->brakeTorque, c.frontBrake, 1e-3);
        EXPECT_NEAR(w()[2]->brakeTorque, c.rearBrake, 1e-3);
        EXPECT_NEAR(w()[3]->brakeTorque, c.rearBrake, 1e-3);
        for (WheelCollider* wc : w()) EXPECT_NEAR(wc->motorTorque, c.motor, 1e-3);
        EXPECT_EQ(brakeLight->intensity, c.brakeIntensity);
        EXPECT_EQ(reverseLight->intensity, c.reverseIntensity);
        EXPECT_EQ(lampsLit->activeSelf(), c.lampsShowLit);
        EXPECT_EQ(lampsDark->activeSelf(), !c.lampsShowLit);
    }
}

// Torque is gear power times throttle times 1400, cut to the range -700 to 1400. Input that is not
// finite has to be dealt with before it enters that product.
TEST_F(ControllerTest, TorqueIsCutToItsLimitsAndBadInputNeverReachesTheWheels) {
    build();
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float gearPower, throttle, steer;
        float motor, steerAngle;
    };
    // 2.0 * 1 * 1400 = 2800 is cut to 1400, while 0.5 * 0.6 * 1400 = 420 passes; -1400 is cut to
    // -700, while -560 passes. NaN counts as 0, but an infinity counts as full input of its sign,
    // so -inf gives -700 and +inf steers to 43.
    const Case cases[] = {
        {"a gear stronger than the engine", 2.0f, 1, 0, kPower, 0},
        {"part throttle in a weak gear", 0.5f, 0.6f, 0, 420, 0},
        {"backwards beyond half the power", 1, -1, 0, -0.5f * kPower, 0},
        {"backwards within half the power", 1, -0.4f, 0, -560, 0},
        {"NaN throttle and steering", 1, nan, nan, 0, 0},
        {"throttle and steering past full", 1, 5, -7, kPower, -43},
        {"infinite throttle and steering", 1, -inf, inf, -0.5f * kPower, 43},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vc->gearsPower.assign(10, c.gearPower);
        // At a standstill the throttle opposes no motion and the steering has its full 43 degrees,
        // so only the limits under test shape the result.
        moving(0);
        vc->Move(c.throttle, c.steer, false);
        vc->VehicleEngine();
        for (WheelCollider* wc : w()) {
            EXPECT_TRUE(std::isfinite(wc->motorTorque));
            EXPECT_NEAR(wc->motorTorque, c.motor, 1e-3);
            EXPECT_TRUE(std::isfinite(wc->brakeTorque));
        }
        EXPECT_NEAR(w()[0]->steerAngle, c.steerAngle, 1e-4);
        EXPECT_NEAR(w()[1]->steerAngle, c.steerAngle, 1e-4);
        EXPECT_EQ(w()[2]->steerAngle, 0);
    }
}

TEST_F(ControllerTest, SteeringLockNarrowsWithSpeedAndDragRisesAtTheTopSpeed) {
    build();
    struct Case {
        float mph, steer;
        float angle;
    };
    // Up to 10 mph the limit is 43 degrees, and beyond that it is 430 / mph: 21.5 at 20, 10 at 43,
    // 5 at 86. The limit cuts the angle and does not scale it. At 43 mph a steer of 0.1 asks for
    // 4.3 degrees, which is under 10 and passes unchanged, where scaling would give 1.
    const Case cases[] = {
        {0, 1, 43},    {0, -1, -43}, {9, 1, 43},     {10, -1, -43}, {20, 1, 21.5f},
        {43, 1, 10},   {43, -1, -10}, {43, 0.1f, 4.3f}, {86, -1, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mph << " mph, steer " << c.steer);
        moving(c.mph);
        vc->Move(0, c.steer, false);
        vc->VehicleEngine();
        EXPECT_NEAR(w()[0]->steerAngle, c.angle, 1e-3);
        EXPECT_NEAR(w()[1]->steerAngle, c.angle, 1e-3);
    }
    moving(60);
    // Taking the limit from the measured speed makes the two equal to the last bit, so the
    // comparison has to include equality for the higher drag to appear.
    vc->maxSpeed = vc->speedMph();  // exactly at the top speed
    vc->VehicleEngine();
    EXPECT_EQ(t.rb->drag, 0.3f);
    // Just under the limit the drag goes back to 0.1, so the higher value does not stick.
    vc->maxSpeed = vc->speedMph() + 0.01f;
    vc->VehicleEngine();
    EXPECT_EQ(t.rb->drag, 0.1f);
}

TEST_F(ControllerTest, ExtraWheelsOnlyFollowWithTheirVisualWheels) {
    build(6);
    moving(5);
    // Seeded after moving(), whose update() writes to the wheels itself. A 9 that survives to the
    // end shows a wheel that was left alone.
    for (WheelCollider* wc : w()) wc->motorTorque = wc->brakeTorque = wc->steerAngle = 9;
    vc->Move(1, 1, true);
    // This one call both applies the inputs and places the visual wheels, and the loop below
    // checks both.
    vc->update();
    for (size_t i = 0; i < w().size(); ++i) {
        SCOPED_TRACE(i);
        if (i < 4) {
            EXPECT_EQ(w()[i]->motorTorque, kPower);
            EXPECT_EQ(w()[i]->brakeTorque, kPower);
        } else {
            EXPECT_EQ(w()[i]->motorTorque, 9);
            EXPECT_EQ(w()[i]->brakeTorque, 9);
            EXPECT_EQ(w()[i]->steerAngle, 9);
        }
        Vec3 pos;
        Quat rot;
        w()[i]->getWorldPose(pos, rot);
        EXPECT_LT(glm::distance(visuals[i]->transform().position(), pos), 1e-4f);
    }
}

// Hands off: nothing written to the wheels or the body, but the controller still measures, moves
// the visual wheels and warns when backing up.
TEST_F(ControllerTest, WithoutControlTheWheelsKeepWhatTheyHadAndTheBackingUpSoundStillPlays) {
    build();
    vc->canControll = false;
    // Differs from the 0.1 and 0.3 that the controller sets, so a write to the drag would show.
    t.rb->drag = 0.02f;
    for (WheelCollider* wc : w()) wc->motorTorque = wc->brakeTorque = wc->steerAngle = 7;
    vc->Move(-1, 1, true);
    moving(-3);  // pushed backwards
    vc->update();
    for (WheelCollider* wc : w()) {
        EXPECT_EQ(wc->motorTorque, 7);
        EXPECT_EQ(wc->brakeTorque, 7);
        EXPECT_EQ(wc->steerAngle, 7);
    }
    EXPECT_EQ(t.rb->drag, 0.02f);
    EXPECT_TRUE(vc->reversing);
    EXPECT_TRUE(beep->isPlaying());
    // The body is still going backwards and only the inputs change. The sound thus depends on them
    // as well as on the motion, and Move() takes them in even without control.
    vc->Move(0, 0, false);
    vc->update();
    EXPECT_FALSE(beep->isPlaying());
}

// The ladder climbs one gear per pass, dipping the engine while each upshift lasts, and comes
// down one gear per pass; moving backwards drops straight to gear 0.
TEST_F(ControllerTest, GearLadderFollowsTheSpeedOneStepAtATime) {
    build();
    vc->canControll = false;  // keep the body's drag out of the speed
    t.rb->drag = 0;
    t.rb->setVelocity(Vec3(0, 0, 100 / VehicleControllers::kMphPerMs));  // a third of the ladder
    // Only changes are recorded, beginning with the gear after build(), so a skipped gear or a
    // wavering between two would show up in the list.
    std::vector<int> seen{vc->gear()};
    bool dipped = false;
    for (int f = 0; f < 150; ++f) {
        engine.frame(1.0 / 60);
        // The dip has to be caught frame by frame, because the volume is back at 1 by the end of
        // the run.
        if (engineSource->volume == 0.3f) dipped = true;
        if (vc->gear() != seen.back()) seen.push_back(vc->gear());
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_TRUE(dipped);
    EXPECT_EQ(engineSource->volume, 1.f);

    t.rb->setVelocity(Vec3(0, 0, 5 / VehicleControllers::kMphPerMs));
    seen = {vc->gear()};
    for (int f = 0; f < 30; ++f) {
        engine.frame(1.0 / 60);
        if (vc->gear() != seen.back()) seen.push_back(vc->gear());
    }
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 1, 0}));

    t.rb->setVelocity(Vec3(0, 0, 100 / VehicleControllers::kMphPerMs));
    // Climbs back to gear 3 first, so that the drop has several gears to cover.
    for (int f = 0; f < 150; ++f) engine.frame(1.0 / 60);
    ASSERT_EQ(vc->gear(), 3);
    t.rb->setVelocity(Vec3(0, 0, -40 / VehicleControllers::kMphPerMs));
    engine.frame(1.0 / 60);
    engine.frame(1.0 / 60);
    // At one gear per pass these two frames would only lead from 3 to 1, so reaching 0 shows the
    // direct drop.
    EXPECT_EQ(vc->gear(), 0);
}

TEST_F(ControllerTest, AudioAddsItsGearSourceAndPlaysTheEngineAndTheCrash) {
    build();
    ASSERT_NE(va->gearSource, nullptr);
    // The two must be separate sources, since the engine's loops and the gear's plays once.
    EXPECT_NE(va->gearSource, engineSource);
    EXPECT_FALSE(va->gearSource->spatial);
    EXPECT_FALSE(va->gearSource->loop);
    EXPECT_EQ(va->audioSource, engineSource);
    EXPECT_TRUE(engineSource->loop);
    // build() turned playOnAwake off, so the audio component itself must have started the source.
    EXPECT_TRUE(engineSource->isPlaying());
    EXPECT_EQ(engineSource->clip, clip.get());

    Collision hit;
    // The quiet hit has to come first, because a crash sound once started could still be playing
    // at this check.
    hit.relativeSpeed = 10;  // not above the threshold
    va->onCollisionEnter(hit);
    EXPECT_FALSE(crash->isPlaying());
    hit.relativeSpeed = 10.5f;
    va->onCollisionEnter(hit);
    EXPECT_TRUE(crash->isPlaying());
}

// The engine stays silent when the scene's name contains garageSceneName anywhere, as
// "MyGarageDay" contains "Garage". In that case the component also ends up disabled.
TEST_F(ControllerTest, EngineStaysSilentInTheGarage) {
    struct Case {
        const char* scene;
        const char* garageName;
        bool silent;
    };
    const Case cases[] = {
        {"Garage", "Garage", true},
        {"MyGarageDay", "Garage", true},
        {"Showroom", "Showroom", true},
        {"MainLevel", "Garage", false},
        {"garage", "Garage", false},  // the name is matched exactly, case and all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Each case needs a scene with its own name, so the fixture's scene is replaced and a bare
        // car is built in it.
        scene = &engine.newScene(c.scene);
        auto* body = scene->createObject("Car");
        body->addComponent<Rigidbody>()->useGravity = false;
        auto* src = body->addComponent<AudioSource>();
        src->playOnAwake = false;
        auto* audio = add<VehicleAudio>(body, "VehicleAudio");
        audio->EngineSound = clip.get();
        // Has to be set before the first frame, by the end of which the component has already
        // decided.
        audio->garageSceneName = c.garageName;
        engine.frame(1.0 / 60);
        EXPECT_EQ(src->isPlaying(), !c.silent);
        EXPECT_EQ(audio->enabled(), !c.silent);
    }
}

// The cab's wheel leans 55 degrees towards the driver and turns six times the front wheels' angle
// about its own column, whichever way the body faces.
TEST_F(ControllerTest, CabSteeringWheelTurnsSixTimesTheRoadWheels) {
    build();
    GameObject* cabWheel = scene->createObject("SteeringWheel");
    vc->steeringWheel = cabWheel;
    // The transform and the rigid body get the same turn, so they agree on the heading whichever
    // one is read.
    t.body->transform().setRotation(angleAxis(90, kUp));
    t.rb->setRotation(angleAxis(90, kUp));
    const Quat body = t.body->transform().rotation();
    const Vec3 column = body * (angleAxis(55, kRight) * kForward);
    for (float steer : {0.f, 1.f, -0.5f}) {
        SCOPED_TRACE(steer);
        moving(0);
        vc->Move(0, steer, false);
        vc->update();
        const float s = w()[0]->steerAngle;
        ASSERT_NEAR(s, 43 * steer, 1e-3);
        const Quat q = cabWheel->transform().rotation();
        EXPECT_LT(glm::distance(q * kForward, column), 1e-4f) << "the column stays put";
        // The spoke: the body's right axis tilted with the column, then turned by -6 s about it.
        const Vec3 restSpoke = body * (angleAxis(55, kRight) * kRight);
        const Vec3 spoke = q * kRight;
        // The cross product along the column gives the sine part and the dot product the cosine
        // part, so atan2 yields a signed angle between -180 and 180.
        const float turned = glm::degrees(std::atan2(glm::dot(glm::cross(restSpoke, spoke), column), glm::dot(restSpoke, spoke)));
        // Full lock gives s = 43 and an expected turn of -258 degrees, which atan2 reports as 102.
        // The difference is 360, whose remainder is 0, so whole turns are ignored.
        EXPECT_NEAR(std::remainder(turned - (-6 * s), 360.f), 0, 1e-2);
    }
}
