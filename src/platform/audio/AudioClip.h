#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Asset.h"

namespace tv {

/// A mono sound: 16-bit samples at a fixed rate. Immutable once made; the audio device uploads
/// it to its backend on first play and keeps it there until the device closes.
class AudioClip : public Asset {
public:
    AudioClip(int sampleRate, std::vector<int16_t> samples);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    /// Converts floats in -1...1 (clamped) to 16-bit samples.
    static std::shared_ptr<AudioClip> fromFloats(int sampleRate, const std::vector<float>& samples);

    int sampleRate() const { return sampleRate_; }
    const std::vector<int16_t>& samples() const { return samples_; }
    size_t sampleCount() const { return samples_.size(); }
    /// Length in seconds at pitch 1.
    double length() const { return sampleRate_ > 0 ? double(samples_.size()) / sampleRate_ : 0.0; }
    /// Unique per clip for the life of the process, so a backend never mistakes a new clip for a
    /// freed one that had the same address.
    uint64_t serial() const { return serial_; }

private:
    int sampleRate_;
    std::vector<int16_t> samples_;
    uint64_t serial_;
};

}  // namespace tv
