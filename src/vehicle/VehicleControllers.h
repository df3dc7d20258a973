#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace tv {

class Light;
class Rigidbody;
class VehicleAudio;
class WheelCollider;

// Drives a four-wheeled body from three inputs handed over each frame by the driver input: motor
// torque on all four wheels through an automatic gear ladder, steering on the front pair limited by
// speed, hand brake and braking against the direction of travel. It also runs the brake and
// reverse lights, the backing-up sound, the cab's steering-wheel model and the visual wheels.
class VehicleControllers : public Behaviour {
public:
    bool canControll = false;
    std::vector<Ref<WheelCollider>> Wheel_Colliders;  // 0, 1 front (steered), 2, 3 rear
    std::vector<Ref<GameObject>> Wheel_Transforms;
    Ref<GameObject> steeringWheel;  // optional
    Ref<GameObject> Redlightsnotflowing;
    Ref<GameObject> Redlightsflowing;
    float enginePower = 1400;  // N·m
    float brakePower = 1400;   // N·m
    std::vector<float> gearsPower;
    float maxSteer = 43;   // degrees
    float maxSpeed = 74;   // mph
    bool reversing = false;
    int numberOfGears = 10;
    float GearShiftDelay = 0.3f;  // s
    std::vector<Ref<Light>> brakeLights;
    std::vector<Ref<Light>> reverseLights;
    float nextGearSpeed = 300;  // mph

    static constexpr float kMphPerMs = 2.2369363f;
    // Throttle within this band either way is not read as a request to brake.
    static constexpr float kDeadZone = 0.07f;

    static void describe(Describe<VehicleControllers>& d);

    void start() override;
    void update() override;

    // Any value outside -1 ... 1 is clamped and a NaN reads as 0, so no input source can put a
    // runaway torque or steering angle on the wheels.
    void Move(float motor, float steer, bool hand);
    void VehicleEngine();
    // Type 0 the brake lights, anything else the reverse lights.
    void LightIntensity(int type, float value);

    float speedMph() const { return currentSpeed; }
    int gear() const { return currentGear; }
    float throttle() const { return throttleInput; }
    float steering() const { return steerInput; }
    bool handBrakeHeld() const { return handBrake; }
    Vec3 localVelocity() const { return localVel; }

private:
    Routine GearChanging();
    float gearPower() const;
    void setEngineVolume(float v);
    void backingUpSound();
    void measure();
    void placeWheels();
    void turnSteeringWheel();

    float currentSpeed = 0;  // mph
    float throttleInput = 0;
    float steerInput = 0;
    bool handBrake = false;
    Vec3 velocity{0};
    Vec3 localVel{0};
    Rigidbody* rigid = nullptr;
    int currentGear = 0;
    VehicleAudio* audioTruck = nullptr;
    bool gearWarned_ = false;
};

}  // namespace tv
