#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class AudioSource;

// An engine's pitch following the accelerator: while it is held the pitch closes 2 % of its gap to
// 1.5 each frame, once released 1 % of its gap to 0.7. Per frame, not per second, by design. One
// class serves every model; each model's name is registered for it.
class TractorSound : public Behaviour {
public:
    Ref<AudioSource> sound;
    bool _pitch = false;
    bool _pitchdown = false;

    static constexpr float kHigh = 1.5f, kLow = 0.7f;
    static constexpr float kClimb = 0.02f, kSink = 0.01f;

    static void describe(Describe<TractorSound>& d);
    void update() override;

    void OnRacePressed();
    void NotRacePressed();
};

}  // namespace tv
