#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Asset.h"

namespace tv {

/// A mono sound: 16-bit samples at a fixed rate. Immutable once made; the audio device uploads
/// it to its backend on first play and keeps it there until the device closes.
///
/// A clip may be made lazily: its samples are worked out the first time anything asks for them
/// (or on the background worker once `prepareInBackground` was called), so naming a clip in a
/// scene costs nothing until it is heard.
class AudioClip : public Asset, public std::enable_shared_from_this<AudioClip> {
public:
    using Maker = std::function<std::vector<int16_t>()>;
    AudioClip(int sampleRate, std::vector<int16_t> samples);
    AudioClip(int sampleRate, Maker maker);
    /// A lazy clip whose length is known before it is made: its timing (length, a silent voice's
    /// end) never needs the samples. Made, it has exactly `sampleCount` samples.
    AudioClip(int sampleRate, size_t sampleCount, Maker maker);
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;
    /// Converts floats in -1...1 (clamped) to 16-bit samples.
    static std::shared_ptr<AudioClip> fromFloats(int sampleRate, const std::vector<float>& samples);
    static std::vector<int16_t> toSamples(const std::vector<float>& samples);

    int sampleRate() const { return sampleRate_; }
    /// Makes the samples first when they are not there yet (waiting for the worker if it has them).
    const std::vector<int16_t>& samples() const {
        if (!ready()) make();
        return samples_;
    }
    size_t sampleCount() const { return declared_ != kUnknown ? declared_ : samples().size(); }
    /// Length in seconds at pitch 1.
    double length() const { return sampleRate_ > 0 ? double(sampleCount()) / sampleRate_ : 0.0; }
    /// The samples are there: asking for them now does not wait.
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    /// Known to hold no samples (a lazy clip is not known to be empty before it is made).
    bool knownEmpty() const { return declared_ == 0 || (ready() && samples_.empty()); }
    /// Queues the samples on the background worker; returns at once.
    void prepareInBackground() const;
    /// Unique per clip for the life of the process, so a backend never mistakes a new clip for a
    /// freed one that had the same address.
    uint64_t serial() const { return serial_; }

private:
    void make() const;
    static constexpr size_t kUnknown = ~size_t(0);

    int sampleRate_;
    mutable std::vector<int16_t> samples_;
    mutable Maker maker_;
    size_t declared_ = kUnknown;
    mutable std::once_flag once_;
    mutable std::atomic<bool> ready_{false};
    mutable std::atomic<bool> queued_{false};
    uint64_t serial_;
};

}  // namespace tv
