/*
 * Turns the inputs stored by Move into wheel torque, steering and braking, then updates the
 * reversing sound, the measured speed and the visual models. Within update, measure runs after
 * VehicleEngine, so the engine works with the speed and direction of the previous frame.
 * GearChanging runs alongside as a routine: it reads that same speed and direction and sets
 * currentGear, which selects the torque factor. Clearing canControll skips only the engine step;
 * the rest carries on.
 */
#include "vehicle/VehicleControllers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Light.h"
#include "vehicle/VehicleAudio.h"

namespace tv {

namespace {

// std::clamp passes a NaN through, since every comparison with it is false, so it is caught first.
float clampInput(float v) { return std::isnan(v) ? 0.f : std::clamp(v, -1.f, 1.f); }

void show(GameObject* o, bool shown) {
    if (o) o->setActive(shown);
}

}  // namespace

void VehicleControllers::describe(Describe<VehicleControllers>& d) {
    FIELD(d, canControll);
    FIELD(d, Wheel_Colliders);
    FIELD(d, Wheel_Transforms);
    FIELD(d, steeringWheel);
    FIELD(d, Redlightsnotflowing);
    FIELD(d, Redlightsflowing);
    FIELD(d, enginePower);
    FIELD(d, brakePower);
    FIELD(d, gearsPower);
    FIELD(d, maxSteer);
    FIELD(d, maxSpeed);
    FIELD(d, reversing);
    FIELD(d, numberOfGears);
    FIELD(d, GearShiftDelay);
    FIELD(d, brakeLights);
    FIELD(d, reverseLights);
    FIELD(d, nextGearSpeed);
    HANDLER(d, VehicleEngine);
}

void VehicleControllers::start() {
    // The routine waits before it first reads the speed, and setEngineVolume checks audioTruck, so
    // it can start ahead of the lookups below.
    startRoutine("GearChanging", GearChanging());
    rigid = gameObject().getComponent<Rigidbody>();
    audioTruck = gameObject().getComponent<VehicleAudio>();
    const std::string where = "VehicleControllers on '" + gameObject().path() + "': ";
    if (!rigid) logWarning(where + "no Rigidbody on the object");
    if (!audioTruck) logWarning(where + "no VehicleAudio on the object");
    if (Wheel_Colliders.size() < 4) logWarning(where + "needs four wheel colliders");
    if (Wheel_Transforms.size() < Wheel_Colliders.size())
        logWarning(where + "fewer Wheel_Transforms than Wheel_Colliders; the extra wheels are not shown turning");
}

void VehicleControllers::Move(float motor, float steer, bool hand) {
    // These values stay in force until the next call.
    throttleInput = clampInput(motor);
    steerInput = clampInput(steer);
    handBrake = hand;
}

// A gear past the end of the list drives with the last entry rather than reading past it.
float VehicleControllers::gearPower() const {
    // With no entries the clamp below would have an upper bound of -1, so an empty list gives no
    // torque.
    if (gearsPower.empty()) return 0;
    return gearsPower[size_t(std::clamp(currentGear, 0, int(gearsPower.size()) - 1))];
}

void VehicleControllers::update() {
    VehicleEngine();
    backingUpSound();
    measure();
    placeWheels();
    turnSteeringWheel();
}

void VehicleControllers::VehicleEngine() {
    if (!canControll) return;
    // maxSpeed is a soft limit: torque is not cut there, only the drag rises.
    if (rigid) rigid->drag = currentSpeed >= maxSpeed ? 0.3f : 0.1f;
    // VehicleEngine runs every frame, so the flag keeps this to a single log line.
    if (!gearWarned_ && size_t(currentGear) >= gearsPower.size()) {
        gearWarned_ = true;
        logWarning("VehicleControllers on '" + gameObject().path() + "': no gearsPower entry for gear " +
                   std::to_string(currentGear));
    }

    // Slots stay null where the list is short or an entry is unset, so the loops below need just
    // one check. Wheels after the fourth get no torque, steering or braking here.
    WheelCollider* w[4] = {};
    for (size_t i = 0; i < 4 && i < Wheel_Colliders.size(); ++i) w[i] = Wheel_Colliders[i];

    const float torque = enginePower * throttleInput * gearPower();
    // Backward torque is held to half the forward limit: enginePower 1400, throttle -1 and a gear
    // factor of 2 give -2800, clamped to -700.
    for (int i : {2, 3, 1, 0})
        if (w[i]) w[i]->motorTorque = std::clamp(torque, -0.5f * enginePower, enginePower);

    float steerAngle = steerInput * maxSteer;
    // Skipped at a standstill, where the limit would divide by zero. With maxSteer 43 the limit is
    // 21.5 degrees at 20 mph; at 5 mph it is 86 and changes nothing.
    if (currentSpeed > 0) {
        // Full lock up to 10 mph, then less and less as the speed rises.
        const float limit = maxSteer / (currentSpeed / 10);
        // A tiny speed can make the limit infinite, and then no clamp is needed. std::abs keeps
        // the bounds in order if maxSteer is negative.
        if (std::isfinite(limit)) steerAngle = std::clamp(steerAngle, -std::abs(limit), std::abs(limit));
    }
    for (int i : {0, 1})
        if (w[i]) w[i]->steerAngle = steerAngle;

    auto brakeAll = [&](float front, float rear) {
        for (int i : {2, 3}) if (w[i]) w[i]->brakeTorque = rear;
        for (int i : {0, 1}) if (w[i]) w[i]->brakeTorque = front;
    };
    if (handBrake) {
        brakeAll(brakePower, brakePower);
        show(Redlightsflowing, true);
        show(Redlightsnotflowing, false);
        LightIntensity(0, 1);
        LightIntensity(1, 0);
    } else {
        // Throttle against the measured direction of travel brakes. Rolling forward with throttle
        // -0.5 and brakePower 1400 puts 700 on the front pair and 350 on the rear; -0.05 is inside
        // the dead zone and releases the brakes.
        const bool outsideDeadZone = throttleInput < -kDeadZone || throttleInput > kDeadZone;
        const bool opposing = (throttleInput < 0 && !reversing) || (throttleInput > 0 && reversing);
        if (outsideDeadZone && opposing) {
            brakeAll(brakePower * std::abs(throttleInput), brakePower * std::abs(throttleInput * 0.5f));
            LightIntensity(0, 1);
        } else {
            brakeAll(0, 0);
            LightIntensity(0, 0);
        }
        LightIntensity(1, 0);
        show(Redlightsflowing, false);
        show(Redlightsnotflowing, true);
    }
    // Comes last so that it overrides the lights set above: backing up under throttle shows the
    // reverse lights alone, even with the hand brake on.
    if (reversing && throttleInput < 0) {
        LightIntensity(0, 0);
        LightIntensity(1, 1);
    }
}

void VehicleControllers::LightIntensity(int type, float value) {
    for (Light* l : type == 0 ? brakeLights : reverseLights)
        if (l) l->intensity = value;
}

void VehicleControllers::backingUpSound() {
    AudioSource* beep = audioTruck ? audioTruck->vehicleBackingUp : nullptr;
    if (!beep) return;
    // Reached every frame, so play and stop are called only when the sound is not already in the
    // wanted state.
    if (reversing && throttleInput < 0) {
        if (!beep->isPlaying()) beep->play();
    } else if (beep->isPlaying()) {
        beep->stop();
    }
}

void VehicleControllers::measure() {
    if (!rigid) return;
    velocity = rigid->velocity();
    // This is the length of the whole velocity, so sideways and vertical motion count too; 20 m/s
    // reads as about 44.7 mph.
    currentSpeed = glm::length(velocity) * kMphPerMs;
    localVel = transform().inverseTransformDirection(velocity);
    // Only motion along the body's own z axis decides this, and a standstill counts as not
    // reversing.
    reversing = localVel.z < 0;
}

void VehicleControllers::placeWheels() {
    for (size_t i = 0; i < Wheel_Colliders.size(); ++i) {
        WheelCollider* wheel = Wheel_Colliders[i];
        if (!wheel || i >= Wheel_Transforms.size() || !Wheel_Transforms[i]) continue;
        Vec3 pos;
        Quat rot;
        wheel->getWorldPose(pos, rot);
        Wheel_Transforms[i]->transform().setPositionAndRotation(pos, rot);
    }
}

void VehicleControllers::turnSteeringWheel() {
    if (!steeringWheel || Wheel_Colliders.empty() || !Wheel_Colliders[0]) return;
    // Reads the angle set on the wheel, after the speed limit, rather than the raw input. 10
    // degrees there turns the model by 60.
    const float s = Wheel_Colliders[0]->steerAngle;
    // Tilted towards the driver, turned six times the road wheels' angle.
    const Quat q = transform().rotation() * angleAxis(55, kRight) * angleAxis(-6 * s, kForward);
    steeringWheel->transform().setRotation(q);
}

void VehicleControllers::setEngineVolume(float v) {
    if (audioTruck && audioTruck->audioSource) audioTruck->audioSource->volume = v;
}

// The ladder: one step of at most one gear per pass, so a big change in speed is followed gear by
// gear. An upshift dips the engine for the length of the shift.
Routine VehicleControllers::GearChanging() {
    for (;;) {
        co_await waitSeconds(0.01);
        // Moving backwards drops straight to gear 0 from any gear, with no delay or volume dip.
        if (reversing) {
            currentGear = 0;
            continue;
        }
        // With nextGearSpeed 300 and 10 gears, each gear spans 30 mph: gear 2 shifts down below 60
        // mph and up above 90.
        const float f = std::abs(currentSpeed / nextGearSpeed);
        const float step = 1.f / float(numberOfGears);
        const float up = step * float(currentGear + 1);
        if (currentGear > 0 && f < step * float(currentGear)) {
            setEngineVolume(0.7f);
            co_await waitSeconds(0);
            setEngineVolume(1);
            --currentGear;
        }
        if (f > up && currentGear < numberOfGears - 1) {
            setEngineVolume(0.3f);
            co_await waitSeconds(GearShiftDelay);
            setEngineVolume(1);
            // Raised only after the delay, so gearPower keeps using the old gear's factor during
            // the shift.
            ++currentGear;
        }
    }
}

}  // namespace tv
