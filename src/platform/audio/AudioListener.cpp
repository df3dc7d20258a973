/*
 * Registers this object with the engine's audio device while enabled; when destruction follows a
 * disable, the second removal simply finds nothing to erase.
 */
#include "platform/audio/AudioListener.h"

#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"

namespace tv {

void AudioListener::onEnable() {
    device_ = engine().service<AudioDevice>();
    if (device_) device_->addListener(*this);
}

void AudioListener::onDisable() {
    if (device_) device_->removeListener(*this);
}

void AudioListener::onDestroy() {
    if (device_) device_->removeListener(*this);
    device_ = nullptr;
}

}  // namespace tv
