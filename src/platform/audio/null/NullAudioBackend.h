#pragma once
#include <functional>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/null/NullVoice.h"

namespace tv {

// Plays nothing, but a voice is "playing" exactly as long as the clip would sound at its pitch,
// timed by the clock it is given (the engine's unscaled time), so headless runs are deterministic.
class NullAudioBackend final : public AudioBackend {
public:
    using Clock = std::function<double()>;
    explicit NullAudioBackend(Clock clock);

    const char* name() const override { return "null"; }
    bool silent() const override { return true; }
    int createVoice() override;
    void destroyVoice(int voice) override;
    void play(int voice, const AudioClip& clip, const VoiceParams& p) override;
    void stop(int voice) override;
    void setParams(int voice, const VoiceParams& p) override;
    bool playing(int voice) override;
    void setListener(Vec3, Vec3, Vec3, float) override {}

    /// Seconds of the clip played so far (tests).
    double position(int voice);

private:
    struct Slot {
        bool used = false;
        NullVoice v;
    };
    NullVoice* voice(int id);
    Clock clock_;
    std::vector<Slot> slots_;
};

}  // namespace tv
