/*
 * Gathers throttle, steering and hand brake into three stored values and passes them to the
 * vehicle controller through Move. start launches SetUp, which picks the steering source from the
 * stored layout and then looks for the controller; until one is found, update does nothing. The
 * button handlers only change the stored values, and in the wheel and tilt layouts update
 * overwrites the steering before sending it.
 */
#include "vehicle/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "game/StorageKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/UiImage.h"
#include "vehicle/SteeringWheel.h"
#include "vehicle/VehicleControllers.h"

namespace tv {

void InputSystem::describe(Describe<InputSystem>& d) {
    d.enumField<&InputSystem::controllType>("controllType", {"Keyboard", "Mobile"});
    FIELD(d, reverseImage);
    d.enumField<&InputSystem::reverseOffSprite>("reverseOffSprite", spriteNames());
    d.enumField<&InputSystem::reverseOnSprite>("reverseOnSprite", spriteNames());
    FIELD(d, steeringWheel);
    FIELD(d, sWheel);
    FIELD(d, arrowKeys);
    FIELD(d, tiltHint);
    FIELD(d, accelSensibility);
    FIELD(d, accelSmooth);
    HANDLER(d, Throttle);
    HANDLER(d, ThrottleRelease);
    HANDLER(d, Steer);
    HANDLER(d, SteerRelease);
    HANDLER(d, Brake);
    HANDLER(d, ToggleReversing);
}

void InputSystem::start() { startRoutine(SetUp()); }

Routine InputSystem::SetUp() {
    // Without a store this stays 0, the steering-wheel layout. A value other than 0, 1 or 3 leaves
    // sWheel and arrowKeys as the scene set them.
    int layout = 0;
    if (KeyValueStore* kv = GameStore::of(engine())) layout = GameStore(*kv).getInt(StoreKey::ControlType);
    // With nothing else where the left thumb goes, the tilt layout says how to steer.
    if (tiltHint) tiltHint->setActive(layout == kTiltLayout);
    if (layout == kWheelLayout) {
        if (sWheel) sWheel->setActive(true);
        if (arrowKeys) arrowKeys->setActive(false);
        sWheelControl = true;
    }
    if (layout == kArrowLayout) {
        if (sWheel) sWheel->setActive(false);
        if (arrowKeys) arrowKeys->setActive(true);
    }
    if (layout == kTiltLayout) {
        if (sWheel) sWheel->setActive(false);
        if (arrowKeys) arrowKeys->setActive(false);
        accelInput = true;
        // On a desktop the steering keys stand in for tilting the phone.
        Input::of(engine()).setTiltKeys(Key::A, Key::D, 0.1f);
    }
    // The search waits for the end of the frame, so a controller created earlier in that frame can
    // still be found.
    co_await endOfFrame();
    controller = scene().findObjectOfType<VehicleControllers>();
    found_ = controller != nullptr;
    if (!found_) logWarning("InputSystem on '" + gameObject().path() + "': no vehicle controller in the scene");
    // The release handlers zero their values only in Mobile mode; in Keyboard mode a release
    // leaves them as they were.
    controllType = InputType::Mobile;
}

void InputSystem::update() {
    // The controller may have been destroyed since; then there is no one left to feed.
    if (!found_ || !controller) return;
    const float dt = float(time().deltaTime);
    if (accelInput) {
        const Vec3 a = Input::of(engine()).acceleration();
        // A broken sensor reading is skipped: one NaN would stay in the smoothing for good.
        if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(a.z)) {
            // The last good steering is sent again, so throttle and brake still get through.
            controller->Move(motorInput, steerInput, handBrake);
            return;
        }
        // With accelSmooth 0.5 and a 0.02 s frame, t is 0.04: 4 % of the gap is closed. Zero
        // smoothing takes the reading at once, and the clamp keeps a long frame from overshooting.
        const float t = std::clamp(accelSmooth > 0 ? dt / accelSmooth : 1.f, 0.f, 1.f);
        curAc += (a - curAc) * t;
        // At sensibility 10 a smoothed x of 0.1 already gives full steering.
        steerInput = std::clamp(accelSensibility * curAc.x, -1.f, 1.f);
    }
    if (sWheelControl && steeringWheel) steerInput = steeringWheel->GetClampedValue();
    controller->Move(motorInput, steerInput, handBrake);
}

// The direction is read at the call; ToggleReversing alone leaves motorInput unchanged.
void InputSystem::Throttle() { motorInput = reversing ? -1.f : 1.f; }

void InputSystem::ThrottleRelease() {
    if (controllType == InputType::Mobile) motorInput = 0;
}

// Each call goes only part of the way to 1 or -1, so full steering needs repeated calls. At 0.02 s
// per frame t is 0.2, and steering from 0 goes to 0.2, then 0.36.
void InputSystem::Steer(bool state) {
    const float t = std::clamp(10.f * float(time().deltaTime), 0.f, 1.f);
    const float target = state ? 1.f : -1.f;
    steerInput += (target - steerInput) * t;
}

void InputSystem::SteerRelease() {
    if (controllType == InputType::Mobile) steerInput = 0;
}

void InputSystem::Brake(bool state) { handBrake = state; }

void InputSystem::ToggleReversing() {
    reversing = !reversing;
    if (reverseImage) reverseImage->sprite = reversing ? reverseOnSprite : reverseOffSprite;
}

}  // namespace tv
