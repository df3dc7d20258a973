#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace tv {

class AudioBackend;
class AudioListener;
class AudioSource;

struct AudioDeviceDesc {
    enum class Backend {
        Auto,      // null when the engine is headless, else OpenAL, falling back to null
        OpenAL,    // OpenAL, falling back to null
        Null,      // silent, but sources keep their timing
        Loopback,  // OpenAL mixing only when renderLoopback is called (tests)
    };
    Backend backend = Backend::Auto;
    std::string deviceName;    // OpenAL output device; empty for the system default
    int loopbackRate = 48000;  // loopback output: interleaved stereo floats at this rate
};

/// The sound output for one engine: owns the backend, and once a frame moves every playing
/// source's volume, pitch, looping and position, and the listener, to the backend.
/// Install it before the first scene so that sources find it when they wake:
///     engine.addService(std::make_unique<AudioDevice>(engine));
/// If no output device opens it falls back to silence with one log line.
class AudioDevice final : public EngineService {
public:
    explicit AudioDevice(Engine& engine, AudioDeviceDesc desc = {});
    ~AudioDevice() override;

    /// "openal", "openal-loopback" or "null".
    const char* backendName() const;
    /// True when nothing is heard (the null backend, chosen or fallen back to).
    bool silent() const;

    /// Overall volume, 0...1 (the listener's gain).
    void setVolume(float v) { volume_ = v; }
    float volume() const { return volume_; }
    /// The volume of one group of sources, 0...1; reaches playing sources at the end of the frame.
    void setGroupVolume(AudioSource::Group g, float v) { groups_[size_t(g)] = v < 0 ? 0 : (v > 1 ? 1 : v); }
    float groupVolume(AudioSource::Group g) const { return groups_[size_t(g)]; }

    /// Loopback only: brings the backend up to date and mixes `frames` stereo frames into
    /// `interleaved` (2 floats each). False for any other backend.
    bool renderLoopback(float* interleaved, int frames);

    void endFrame() override;
    /// Pushes every source and the listener to the backend now (endFrame does this each frame).
    void sync();

    // ---- used by AudioSource and AudioListener ----
    AudioBackend& backend() { return *backend_; }
    void addSource(AudioSource& s);
    void removeSource(AudioSource& s);
    void addListener(AudioListener& l);
    void removeListener(AudioListener& l);
    /// The listener in use: the first enabled one to arrive that is still enabled.
    AudioListener* listener() const;
    size_t sourceCount() const { return sources_.size(); }

private:
    Engine& engine_;
    std::unique_ptr<AudioBackend> backend_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    float volume_ = 1;
    std::array<float, 3> groups_{1, 1, 1};
};

}  // namespace tv
