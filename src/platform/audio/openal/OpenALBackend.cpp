/*
 * Plays voices through OpenAL, on an output device or on a loopback device that mixes on request.
 * Voice ids index a slot table in which each used slot owns one AL source, while AL buffers are
 * shared between voices and cached by clip serial. play() starts a clip that is ready and parks
 * one still being made; update() starts it later. AL calls act on the current context, so the
 * public methods make this backend's context current before using them.
 */
#include "platform/audio/openal/OpenALBackend.h"

#if __has_include(<AL/al.h>)
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#else
#include <al.h>
#include <alc.h>
#include <alext.h>
#endif

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Log.h"

namespace tv {

namespace {

// OpenAL is right-handed with -z ahead; the engine has +z ahead, so z flips on the way in.
void toAL(Vec3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    // A point 5 m ahead, (0, 0, 5), becomes (0, 0, -5).
    out[2] = -v.z;
}

constexpr float kMaxPitch = 255.f;  // OpenAL Soft's mixer limit

}  // namespace

struct OpenALBackend::Impl {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;

    struct Voice {
        ALuint source = 0;
        bool used = false;
        // False until the first apply(), when there is nothing sent yet to compare with.
        bool hasParams = false;
        VoiceParams sent;  // what the source was last told, so unchanged values cost nothing
        // A clip still being made on the worker: the voice starts once it is there and counts as
        // playing meanwhile, so nothing waits for it.
        const AudioClip* pending = nullptr;
        VoiceParams pendingParams;
    };
    std::vector<Voice> voices;
    // Filled when a clip first starts and kept until destruction, so replaying a clip uploads
    // nothing.
    std::unordered_map<uint64_t, ALuint> buffers;  // by clip serial

    void makeCurrent() const {
        // Another backend in the process may have made its own context current since the last
        // call.
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }
    // The result points into the vector, so it must not be kept across createVoice(), which may
    // grow it.
    Voice* voice(int id) {
        if (id < 0 || size_t(id) >= voices.size() || !voices[size_t(id)].used) return nullptr;
        return &voices[size_t(id)];
    }
    // Uploads the clip on first use. Returns 0 on failure and caches nothing then, so a later play
    // tries again.
    ALuint buffer(const AudioClip& clip) {
        auto it = buffers.find(clip.serial());
        if (it != buffers.end()) return it->second;
        ALuint b = 0;
        // AL keeps an error until it is read; this discards an older one so the check below sees
        // only alGenBuffers.
        alGetError();
        alGenBuffers(1, &b);
        if (alGetError() != AL_NO_ERROR) return 0;
        // The size is in bytes: 44100 samples of 16 bits make 88200.
        alBufferData(b, AL_FORMAT_MONO16, clip.samples().data(), ALsizei(clip.samples().size() * sizeof(int16_t)),
                     clip.sampleRate());
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &b);
            return 0;
        }
        buffers.emplace(clip.serial(), b);
        return b;
    }
    void apply(Voice& v, const VoiceParams& p) {
        const ALuint s = v.source;
        const bool all = !v.hasParams;
        // A reference, not a copy, so v.sent may be overwritten only after the last comparison.
        const VoiceParams& o = v.sent;
        if (all || p.gain != o.gain) alSourcef(s, AL_GAIN, std::max(0.f, p.gain));
        if (all || p.pitch != o.pitch) alSourcef(s, AL_PITCH, std::clamp(p.pitch, 0.f, kMaxPitch));
        if (all || p.loop != o.loop) alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        if (all || p.spatial != o.spatial) {
            // A flat source sits on the listener: no panning and no fall-off.
            alSourcei(s, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
            alSourcef(s, AL_ROLLOFF_FACTOR, p.spatial ? 1.f : 0.f);
            if (!p.spatial) alSource3f(s, AL_POSITION, 0, 0, 0);
        }
        if (p.spatial) {
            // Going flat moved the source to the origin, so turning spatial again sends the
            // position even if it equals the last one.
            if (all || !o.spatial || p.position != o.position) {
                ALfloat pos[3];
                toAL(p.position, pos);
                alSourcefv(s, AL_POSITION, pos);
            }
            if (all || p.minDistance != o.minDistance) alSourcef(s, AL_REFERENCE_DISTANCE, std::max(0.f, p.minDistance));
            if (all || p.maxDistance != o.maxDistance) alSourcef(s, AL_MAX_DISTANCE, std::max(0.f, p.maxDistance));
        }
        v.sent = p;
        v.hasParams = true;
    }
    // Also cleans up after a failed open, when the context or device may be null. Sources go
    // before buffers because AL refuses to delete a buffer still attached to a source. The context
    // is released before it is destroyed, and the device closes last.
    ~Impl() {
        if (context) {
            makeCurrent();
            for (Voice& v : voices)
                if (v.used) {
                    alSourceStop(v.source);
                    alDeleteSources(1, &v.source);
                }
            for (auto& [serial, b] : buffers) alDeleteBuffers(1, &b);
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
    }
};

namespace {

// Shared set-up once a device is open: context, distance model, no Doppler (transforms jump
// between frames and would make it warble).
bool makeContext(OpenALBackend::Impl& impl, const ALCint* attrs, std::string& error) {
    impl.context = alcCreateContext(impl.device, attrs);
    if (!impl.context || !alcMakeContextCurrent(impl.context)) {
        error = "could not create an OpenAL context";
        return false;
    }
    // With a roll-off of 1 the gain is reference distance over distance: at a reference of 2 m, a
    // source 8 m away plays at 0.25. The distance is first clamped between the reference and the
    // maximum.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    alDopplerFactor(0.f);
    impl.voices.reserve(64);
    return true;
}

}  // namespace

OpenALBackend::OpenALBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
OpenALBackend::~OpenALBackend() = default;

std::unique_ptr<OpenALBackend> OpenALBackend::openDevice(const std::string& deviceName, std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!impl->device) {
        error = deviceName.empty() ? "no audio output device opened" : "audio output device \"" + deviceName + "\" did not open";
        return nullptr;
    }
    // Returning drops impl, whose destructor closes the device already opened.
    if (!makeContext(*impl, nullptr, error)) return nullptr;
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(impl)));
}

std::unique_ptr<OpenALBackend> OpenALBackend::openLoopback(int sampleRate, std::string& error) {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "OpenAL has no loopback extension";
        return nullptr;
    }
    // Extension functions are looked up by name at run time; null stands for the device because
    // none is open yet.
    auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto impl = std::make_unique<Impl>();
    impl->renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!open || !impl->renderSamples) {
        error = "OpenAL loopback functions missing";
        return nullptr;
    }
    impl->device = open(nullptr);
    if (!impl->device) {
        error = "OpenAL loopback device did not open";
        return nullptr;
    }
    impl->loopback = true;
    // Plain stereo with no head-related filtering and no limiter, so measured levels are the
    // levels that were set.
    std::vector<ALCint> attrs = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, sampleRate};
    // Each optional attribute is passed only if the device reports the extension that defines it.
    if (alcIsExtensionPresent(impl->device, "ALC_SOFT_HRTF")) attrs.insert(attrs.end(), {ALC_HRTF_SOFT, ALC_FALSE});
    if (alcIsExtensionPresent(impl->device, "ALC_SOFT_output_limiter"))
        attrs.insert(attrs.end(), {ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE});
    // The list is name and value pairs, ended by a zero.
    attrs.push_back(0);
    if (!makeContext(*impl, attrs.data(), error)) return nullptr;
    return std::unique_ptr<OpenALBackend>(new OpenALBackend(std::move(impl)));
}

const char* OpenALBackend::name() const { return impl_->loopback ? "openal-loopback" : "openal"; }
bool OpenALBackend::isLoopback() const { return impl_->loopback; }

std::string OpenALBackend::deviceName() const {
    const ALCchar* n = alcGetString(impl_->device, ALC_DEVICE_SPECIFIER);
    return n ? n : "";
}

int OpenALBackend::createVoice() {
    impl_->makeCurrent();
    ALuint s = 0;
    alGetError();
    alGenSources(1, &s);
    // Fails before the table is touched; AudioSource takes the negative id to mean no voice was
    // available.
    if (alGetError() != AL_NO_ERROR) return -1;
    auto& voices = impl_->voices;
    // Starts as one past the end, meaning append, unless the loop finds a free slot.
    size_t slot = voices.size();
    for (size_t i = 0; i < voices.size(); ++i)
        if (!voices[i].used) {
            slot = i;
            break;
        }
    if (slot == voices.size()) voices.emplace_back();
    // A new AL source has default settings, so nothing remembered from the slot's former source
    // may survive.
    voices[slot] = Impl::Voice{};
    voices[slot].source = s;
    voices[slot].used = true;
    return int(slot);
}

void OpenALBackend::destroyVoice(int id) {
    Impl::Voice* v = impl_->voice(id);
    if (!v) return;
    impl_->makeCurrent();
    alSourceStop(v->source);
    alDeleteSources(1, &v->source);
    *v = Impl::Voice{};
}

namespace {
// Needs the context current and the source not playing, as AL does not allow a buffer change
// during playback. If no buffer can be made the voice stays stopped, playing() then reports false,
// and the AudioSource gives up on its next sync.
void startVoice(OpenALBackend::Impl& impl, OpenALBackend::Impl::Voice& voice, const AudioClip& clip, const VoiceParams& p) {
    OpenALBackend::Impl::Voice* v = &voice;
    ALuint b = impl.buffer(clip);
    if (!b) return;
    alSourcei(v->source, AL_BUFFER, ALint(b));
    impl.apply(*v, p);
    alSourcePlay(v->source);
}
}  // namespace

void OpenALBackend::play(int id, const AudioClip& clip, const VoiceParams& p) {
    Impl::Voice* v = impl_->voice(id);
    if (!v) return;
    impl_->makeCurrent();
    alSourceStop(v->source);
    // Otherwise update() would later start the earlier clip over this one.
    v->pending = nullptr;
    // A loopback device is rendered on demand (tests), so it takes the clip as soon as asked.
    if (!clip.ready() && !impl_->loopback && !impl_->buffers.count(clip.serial())) {
        // A clip with a cached buffer does not come here, since nothing is left to upload.
        clip.prepareInBackground();
        // Only the address is kept, so the clip must stay alive until the voice starts, is stopped
        // or is destroyed.
        v->pending = &clip;
        v->pendingParams = p;
        return;
    }
    startVoice(*impl_, *v, clip, p);
}

void OpenALBackend::update() {
    // The context is switched at most once, and not at all in a frame with nothing to start.
    bool current = false;
    for (Impl::Voice& v : impl_->voices) {
        if (!v.used || !v.pending || !v.pending->ready()) continue;
        if (!current) impl_->makeCurrent();
        current = true;
        const AudioClip* clip = v.pending;
        // Cleared before the start, so from here on playing() asks AL instead of reporting the
        // wait.
        v.pending = nullptr;
        startVoice(*impl_, v, *clip, v.pendingParams);
    }
}


void OpenALBackend::stop(int id) {
    Impl::Voice* v = impl_->voice(id);
    if (!v) return;
    // Without this, a clip that became ready after the stop would still start.
    v->pending = nullptr;
    impl_->makeCurrent();
    alSourceStop(v->source);
}

void OpenALBackend::setParams(int id, const VoiceParams& p) {
    Impl::Voice* v = impl_->voice(id);
    if (!v) return;
    // Nothing has started yet, so only the newest values are kept; a pitch changed during the wait
    // applies from the first sample.
    if (v->pending) {
        v->pendingParams = p;
        return;
    }
    impl_->makeCurrent();
    impl_->apply(*v, p);
}

bool OpenALBackend::playing(int id) {
    Impl::Voice* v = impl_->voice(id);
    if (!v) return false;
    if (v->pending) return true;
    impl_->makeCurrent();
    // Preset so that a failed query, which leaves the variable unwritten, counts as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(v->source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenALBackend::setListener(Vec3 position, Vec3 forward, Vec3 up, float gain) {
    impl_->makeCurrent();
    ALfloat pos[3], orient[6];
    toAL(position, pos);
    // AL takes the orientation as six floats, the forward vector and then up, both with z flipped
    // like the position.
    toAL(forward, orient);
    toAL(up, orient + 3);
    alListenerfv(AL_POSITION, pos);
    alListenerfv(AL_ORIENTATION, orient);
    alListenerf(AL_GAIN, std::max(0.f, gain));
}

// The caller provides room for two floats per frame: 480 frames fill 960. With no frames to mix,
// or on an ordinary device, the buffer is left untouched.
bool OpenALBackend::render(float* out, int frames) {
    if (!impl_->loopback || frames <= 0) return false;
    impl_->makeCurrent();
    impl_->renderSamples(impl_->device, out, frames);
    return true;
}

}  // namespace tv
