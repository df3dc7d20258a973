/*
 * Eases the engine pitch up or down by two flags that the press and release handlers set; until
 * the first of these calls the pitch stays as it is.
 */
#include "tractors/TractorSound.h"

#include "platform/audio/AudioSource.h"

namespace tv {

void TractorSound::describe(Describe<TractorSound>& d) {
    FIELD(d, sound);
    FIELD(d, _pitch);
    FIELD(d, _pitchdown);
    HANDLER(d, OnRacePressed);
    HANDLER(d, NotRacePressed);
}

void TractorSound::update() {
    if (!sound) return;
    // From 0.7 the first frame adds 0.8 × 0.02 = 0.016; later steps shrink with the gap.
    if (_pitch) sound->pitch = sound->pitch + (kHigh - sound->pitch) * kClimb;
    if (_pitchdown) sound->pitch = sound->pitch + (kLow - sound->pitch) * kSink;
}

void TractorSound::OnRacePressed() {
    _pitch = true;
    _pitchdown = false;
}

void TractorSound::NotRacePressed() {
    _pitch = false;
    _pitchdown = true;
}

}  // namespace tv
