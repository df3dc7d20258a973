/*
 * Chooses an audio backend at construction, then once a frame hands it the state of the registered
 * sources and of one listener. Sources and listeners register themselves and are held as raw
 * pointers, so each must unregister before it dies; the destructor detaches those still present.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/null/NullAudioBackend.h"
#include "platform/audio/openal/OpenALBackend.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tv {

AudioDevice::AudioDevice(Engine& engine, AudioDeviceDesc desc) : engine_(engine) {
    using B = AudioDeviceDesc::Backend;
    B want = desc.backend;
    if (want == B::Auto) want = engine.desc().headless ? B::Null : B::OpenAL;
    std::string error;
    if (want == B::OpenAL) backend_ = OpenALBackend::openDevice(desc.deviceName, error);
    else if (want == B::Loopback) backend_ = OpenALBackend::openLoopback(desc.loopbackRate, error);
    // Reached when Null was chosen and also when OpenAL failed to open; only the failure is
    // logged.
    if (!backend_) {
        if (want != B::Null) logWarning("audio: " + error + "; sound is off");
        // The clock refers to the engine rather than copying it, so the engine must outlive the
        // backend.
        backend_ = std::make_unique<NullAudioBackend>([&engine] { return engine.time().unscaledTime; });
    }
    sources_.reserve(64);
    listeners_.reserve(4);
}

AudioDevice::~AudioDevice() {
    // Normally the scene, and with it every source, is gone first; if not, no source may keep a
    // pointer to a device that no longer exists.
    for (AudioSource* s : sources_) s->detachFromDevice();
    for (AudioListener* l : listeners_) l->detachFromDevice();
}

const char* AudioDevice::backendName() const { return backend_->name(); }
bool AudioDevice::silent() const { return backend_->silent(); }

void AudioDevice::addSource(AudioSource& s) {
    if (s.deviceSlot != size_t(-1)) return;
    s.deviceSlot = sources_.size();
    sources_.push_back(&s);
}

void AudioDevice::removeSource(AudioSource& s) {
    size_t i = s.deviceSlot;
    if (i >= sources_.size() || sources_[i] != &s) return;
    // The last source moves into the gap and learns its new slot: removing slot 0 of three puts
    // the source from slot 2 there. If s is itself the last, this writes its own slot, so the
    // reset has to come afterwards.
    sources_[i] = sources_.back();
    sources_[i]->deviceSlot = i;
    sources_.pop_back();
    s.deviceSlot = size_t(-1);
}

void AudioDevice::addListener(AudioListener& l) {
    for (AudioListener* x : listeners_)
        if (x == &l) return;
    listeners_.push_back(&l);
}

void AudioDevice::removeListener(AudioListener& l) {
    for (size_t i = 0; i < listeners_.size(); ++i)
        if (listeners_[i] == &l) {
            // Erased in order, not swapped, because listener() picks by order of arrival.
            listeners_.erase(listeners_.begin() + long(i));
            return;
        }
}

AudioListener* AudioDevice::listener() const {
    for (AudioListener* l : listeners_)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

void AudioDevice::sync() {
    for (AudioSource* s : sources_) s->sync();
    if (AudioListener* l = listener()) {
        const Transform& t = l->transform();
        backend_->setListener(t.position(), t.forward(), t.up(), volume_);
    } else {
        backend_->setListener(Vec3(0), kForward, kUp, volume_);
    }
    // Runs last so that a voice whose clip has just become ready starts with the parameters pushed
    // above.
    backend_->update();
}

void AudioDevice::endFrame() { sync(); }

bool AudioDevice::renderLoopback(float* interleaved, int frames) {
    auto* al = dynamic_cast<OpenALBackend*>(backend_.get());
    if (!al || !al->isLoopback()) return false;
    sync();
    return al->render(interleaved, frames);
}

}  // namespace tv
