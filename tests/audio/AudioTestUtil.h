#pragma once
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace tv::test {

// A sine clip of `hz` at 44.1 kHz.
std::shared_ptr<AudioClip> sineClip(double hz, double seconds, double amplitude = 0.5);

// One channel of an interleaved stereo buffer.
std::vector<float> channel(const std::vector<float>& stereo, int which);

// Frequency from rising zero crossings, interpolated between samples; 0 if fewer than two.
double zeroCrossingHz(const std::vector<float>& x, double rate);
double rms(const std::vector<float>& x);

// Share of the clip's energy between two frequencies, from its whole spectrum.
double bandShare(const AudioClip& clip, double lo, double hi);

}  // namespace tv::test
