/*
 * Sets up two sources in start, an added one for gear shifts and an existing one that loops the
 * engine sound. After that it only reacts: collisions can play the crash sound, and ChangeGear
 * plays the shift clip.
 */
#include "vehicle/VehicleAudio.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collision.h"

namespace tv {

void VehicleAudio::describe(Describe<VehicleAudio>& d) {
    FIELD(d, EngineSound);
    FIELD(d, gearSource);
    FIELD(d, gearShiftClip);
    FIELD(d, gearVolume);
    FIELD(d, audioSource);
    FIELD(d, vehicleBackingUp);
    FIELD(d, crashVelocity);
    FIELD(d, garageSceneName);
    FIELD(d, crashSound);
    HANDLER(d, ChangeGear);
}

// Needs gearSource to be set first, because skipping it is what keeps the engine loop off the
// shift source.
AudioSource* VehicleAudio::engineSourceOnObject() const {
    // The first source the object carried before the gear source was added.
    for (AudioSource* s : gameObject().getComponents<AudioSource>())
        if (s != gearSource) return s;
    return nullptr;
}

void VehicleAudio::start() {
    gearSource = gameObject().addComponent<AudioSource>();
    gearSource->playOnAwake = false;
    gearSource->loop = false;
    gearSource->spatial = false;
    gearSource->volume = gearVolume;
    gearSource->clip = gearShiftClip;

    audioSource = engineSourceOnObject();
    if (!audioSource) {
        logWarning("VehicleAudio on '" + gameObject().path() + "': no audio source for the engine");
    } else {
        audioSource->clip = EngineSound;
        audioSource->loop = true;
        audioSource->play();
    }

    const std::string scene = engine().activeSceneName();
    // The first test matches any name containing "Garage", such as "Garage2"; garageSceneName adds
    // one exact name.
    if (scene.find("Garage") != std::string::npos || scene == garageSceneName) {
        if (audioSource) audioSource->stop();
        setEnabled(false);
    }
}

void VehicleAudio::onCollisionEnter(const Collision& c) {
    if (!crashSound) return;
    // A crash still sounding is left to finish, so a run of hits does not restart it.
    if (c.relativeSpeed > crashVelocity && !crashSound->isPlaying()) crashSound->play();
}

void VehicleAudio::ChangeGear() {
    if (!gearSource) return;
    // Set again on each shift, so a gearShiftClip changed after start is used.
    gearSource->clip = gearShiftClip;
    gearSource->play();
}

}  // namespace tv
