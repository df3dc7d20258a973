/*
 * Turns the component's fields into calls on one backend voice, or into timing on a local
 * NullVoice when the engine has no audio device. The voice is created by the first play and kept
 * until destruction, so disabling only stops it. While a sound runs, playing_ holds the clip it
 * was started with, and sync() and isPlaying() compare that with the clip field to notice a
 * change.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace tv {

void AudioSource::describe(Describe<AudioSource>& d) {
    FIELD(d, clip);
    ENUM_FIELD(d, group, "Effects", "Music", "Ambience");
    FIELD(d, loop);
    FIELD(d, volume);
    FIELD(d, pitch);
    FIELD(d, spatial);
    FIELD(d, playOnAwake);
    FIELD(d, minDistance);
    FIELD(d, maxDistance);
    HANDLER(d, play);
    HANDLER(d, stop);
}

double AudioSource::clock() const { return engine().time().unscaledTime; }

void AudioSource::attach() {
    // awake, onEnable and play all come through here; the device is looked up once, so one
    // installed later is not picked up.
    if (attached_) return;
    attached_ = true;
    device_ = engine().service<AudioDevice>();
    if (device_) device_->addSource(*this);
}

VoiceParams AudioSource::params() const {
    VoiceParams p;
    // The source's own volume is clamped before the group scales it: volume 1.5 in a group at 0.5
    // gives 0.5, not 0.75.
    p.gain = clampf(volume, 0.f, 1.f) * (device_ ? device_->groupVolume(group) : 1.f);
    p.pitch = pitch;
    p.loop = loop;
    p.spatial = spatial;
    if (spatial) p.position = transform().position();
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    return p;
}

void AudioSource::play() {
    if (!clip || !isActiveAndEnabled()) {
        stop();
        return;
    }
    attach();
    if (device_) {
        AudioBackend& b = device_->backend();
        if (voice_ < 0) voice_ = b.createVoice();
        if (voice_ < 0) {
            playing_ = nullptr;  // the library is out of voices; this one stays silent
            return;
        }
        b.play(voice_, *clip, params());
    } else {
        detached_.start(clock(), clip, pitch, loop);
    }
    playing_ = clip;
}

void AudioSource::stop() {
    if (device_ && voice_ >= 0) device_->backend().stop(voice_);
    detached_.stop();
    playing_ = nullptr;
}

bool AudioSource::isPlaying() {
    if (!playing_) return false;
    if (clip != playing_) {
        stop();
        return false;
    }
    bool on;
    if (device_) {
        on = voice_ >= 0 && device_->backend().playing(voice_);
    } else {
        // Without a device there is no per-frame push, so edited fields reach the timer here. Time
        // up to now is counted at the old pitch.
        detached_.set(clock(), pitch, loop);
        on = detached_.isPlaying(clock());
    }
    if (!on) playing_ = nullptr;
    return on;
}

void AudioSource::sync() {
    if (!playing_ || voice_ < 0 || !device_) return;
    if (clip != playing_) {
        stop();
        return;
    }
    AudioBackend& b = device_->backend();
    if (!b.playing(voice_)) {
        playing_ = nullptr;
        return;
    }
    b.setParams(voice_, params());
}

void AudioSource::awake() { attach(); }

void AudioSource::onEnable() {
    attach();
    if (playOnAwake && clip) play();
}

void AudioSource::onDisable() { stop(); }

void AudioSource::onDestroy() {
    stop();
    if (device_) {
        if (voice_ >= 0) device_->backend().destroyVoice(voice_);
        device_->removeSource(*this);
    }
    device_ = nullptr;
    voice_ = -1;
}

void AudioSource::detachFromDevice() {
    // The backend goes away with the device, so the voice is only forgotten, not destroyed.
    device_ = nullptr;
    voice_ = -1;
    playing_ = nullptr;
    deviceSlot = size_t(-1);
}

}  // namespace tv
