#pragma once
// What the audio device needs from a sound library: voices that play clips, and a listener.
// The OpenAL backend plays through a sound card or a loopback device; the null backend plays
// nothing but keeps the same timing, so headless runs see sources start, play and end.
#include <cstdint>

#include "platform/core/Math.h"

namespace tv {

class AudioClip;

// Everything about a voice that may change while it plays.
struct VoiceParams {
    float gain = 1;
    float pitch = 1;
    bool loop = false;
    bool spatial = false;    // false: no panning, no distance attenuation
    Vec3 position{0};        // world position, engine axes; only used when spatial
    float minDistance = 1;   // full volume up to here
    float maxDistance = 500; // no further attenuation beyond here
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    /// True when nothing is heard (the null backend).
    virtual bool silent() const = 0;
    /// A new voice, or -1 when the library has none left.
    virtual int createVoice() = 0;
    virtual void destroyVoice(int voice) = 0;
    /// Starts `clip` from its beginning, cutting off whatever the voice played.
    virtual void play(int voice, const AudioClip& clip, const VoiceParams& p) = 0;
    virtual void stop(int voice) = 0;
    virtual void setParams(int voice, const VoiceParams& p) = 0;
    /// Still sounding: a one-shot stops being played once its last sample has gone out.
    virtual bool playing(int voice) = 0;
    /// Listener pose in world space (engine axes) and the overall volume.
    virtual void setListener(Vec3 position, Vec3 forward, Vec3 up, float gain) = 0;
    /// Once per frame, after every voice has been updated.
    virtual void update() {}
};

}  // namespace tv
