#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/render/Painter2D.h"

namespace tv {

class GameObject;
class SteeringWheel;
class UiImage;
class VehicleControllers;

enum class InputType { Keyboard = 0, Mobile = 1 };

// The driving screen's side of the vehicle controller: keeps throttle, steering and hand brake from
// the on-screen buttons, the steering wheel or the tilt of the phone, and hands them over every
// frame. The steering layout comes from the stored choice.
class InputSystem : public Behaviour {
public:
    InputType controllType = InputType::Keyboard;
    Ref<UiImage> reverseImage;
    Sprite reverseOffSprite = Sprite::ArrowUp;
    Sprite reverseOnSprite = Sprite::ArrowDown;
    Ref<SteeringWheel> steeringWheel;
    Ref<GameObject> sWheel;
    Ref<GameObject> arrowKeys;
    Ref<GameObject> tiltHint;  // shown in the tilt layout only: the screen says how to steer
    float accelSensibility = 10;
    float accelSmooth = 0.5f;  // s

    // Stored layout values.
    static constexpr int kWheelLayout = 0, kArrowLayout = 1, kTiltLayout = 3;

    static void describe(Describe<InputSystem>& d);

    void start() override;
    void update() override;

    void Throttle();
    void ThrottleRelease();
    void Steer(bool state);
    void SteerRelease();
    void Brake(bool state);
    void ToggleReversing();

    VehicleControllers* drivenController() const { return controller; }
    float motor() const { return motorInput; }
    float steer() const { return steerInput; }
    bool handBrakeHeld() const { return handBrake; }
    bool reverseChosen() const { return reversing; }
    bool wheelLayout() const { return sWheelControl; }
    bool tiltLayout() const { return accelInput; }

private:
    Routine SetUp();

    VehicleControllers* controller = nullptr;
    float motorInput = 0;
    float steerInput = 0;
    bool handBrake = false;
    bool reversing = false;
    bool sWheelControl = false;
    Vec3 curAc{0};
    bool accelInput = false;
    bool found_ = false;
};

}  // namespace tv
