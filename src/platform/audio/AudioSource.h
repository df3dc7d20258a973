#pragma once
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/null/NullVoice.h"
#include "platform/core/Component.h"

namespace tv {

class AudioDevice;

/// Plays a clip from its object. The public fields are the scene's values and may be changed at
/// any time; volume, pitch, looping and position reach the backend at the end of the frame (and at
/// once on play). Giving a playing source another clip stops it. A source can be added at run
/// time with `go->addComponent<AudioSource>()`.
///
/// Scene form: {"type": "AudioSource", "fields": {"clip": "engine3", "loop": true,
///              "playOnAwake": true, "volume": 0.8, "pitch": 1, "spatial": false}}
class AudioSource final : public Component {
public:
    // Which of the player's volumes scales it.
    enum class Group : uint8_t { Effects, Music, Ambience };
    AudioClip* clip = nullptr;
    Group group = Group::Effects;
    bool loop = false;
    float volume = 1;          // 0...1
    float pitch = 1;           // playback speed; 2 is an octave up
    bool spatial = false;      // false: flat, no panning or distance fall-off
    bool playOnAwake = true;   // plays each time the source becomes enabled and active
    float minDistance = 1;     // spatial: full volume up to this distance (m)
    float maxDistance = 500;   // spatial: no further fall-off beyond this distance (m)

    static void describe(Describe<AudioSource>& d);

    /// Plays `clip` from its start, cutting off what was playing. A source that is disabled or on
    /// an inactive object, or has no clip, stays silent.
    void play();
    void stop();
    /// Sounding now: false once a one-shot has finished, after stop, or after the clip changed.
    bool isPlaying();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

    // ---- used by AudioDevice ----
    /// Sends the current fields to the backend; drops a voice that has finished.
    void sync();
    void detachFromDevice();
    size_t deviceSlot = size_t(-1);

private:
    void attach();
    VoiceParams params() const;
    double clock() const;

    AudioDevice* device_ = nullptr;
    bool attached_ = false;
    int voice_ = -1;
    const AudioClip* playing_ = nullptr;  // the clip the voice was started with
    NullVoice detached_;                  // timing when the engine has no audio device
};

}  // namespace tv
