#pragma once
#include <vector>

#include "platform/core/Behaviour.h"

namespace tv {

class AudioClip;
class AudioSource;

// The horn button: down sounds the current vehicle's stored horn on the shared "HornSource", up
// lets the air brake out on the same source (cutting a horn that still sounds).
class VehicleHorn : public Behaviour {
public:
    std::vector<AudioClip*> horn;
    AudioClip* airBrake = nullptr;

    static constexpr const char* kSourceName = "HornSource";

    static void describe(Describe<VehicleHorn>& d);
    void start() override;

    void HornOn();
    void HornOff();

    AudioSource* source() const { return hornSource; }
    // The horn number stored for the current vehicle, as read (before any range check); -1 when the
    // stored vehicle number is negative.
    int storedHornNumber() const;

private:
    Routine FindSource();
    AudioSource* hornSource = nullptr;
};

// Shows the horn object while its button is held; the object's own sound does the rest.
class HornTractor : public Behaviour {
public:
    Ref<GameObject> horn;

    static void describe(Describe<HornTractor>& d);
    void onpressed();
    void notpressed();
};

}  // namespace tv
