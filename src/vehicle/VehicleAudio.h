#pragma once
#include <string>

#include "platform/core/Behaviour.h"

namespace tv {

class AudioClip;
class AudioSource;

// The vehicle controller's sounds: the engine loop on the vehicle's own audio source, a gear-shift
// source it adds itself, the backing-up warning the controller starts and stops, and a crash on
// hard collisions. In the garage the engine stays silent.
class VehicleAudio : public Behaviour {
public:
    AudioClip* EngineSound = nullptr;
    Ref<AudioSource> gearSource;  // made at start; a scene value is replaced
    AudioClip* gearShiftClip = nullptr;
    float gearVolume = 1.0f;
    Ref<AudioSource> audioSource;  // the object's first source, taken at start
    Ref<AudioSource> vehicleBackingUp;
    float crashVelocity = 10;  // m/s
    std::string garageSceneName = "Garage";
    Ref<AudioSource> crashSound;

    static void describe(Describe<VehicleAudio>& d);

    void start() override;
    void onCollisionEnter(const Collision& c) override;

    void ChangeGear();

private:
    AudioSource* engineSourceOnObject() const;
};

}  // namespace tv
