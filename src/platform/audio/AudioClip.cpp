#include "platform/audio/AudioClip.h"

#include <atomic>
#include <cmath>

namespace tv {

namespace {
std::atomic<uint64_t> nextSerial{1};
}

AudioClip::AudioClip(int sampleRate, std::vector<int16_t> samples)
    : sampleRate_(sampleRate), samples_(std::move(samples)), serial_(nextSerial++) {}

std::shared_ptr<AudioClip> AudioClip::fromFloats(int sampleRate, const std::vector<float>& samples) {
    std::vector<int16_t> s(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        float v = samples[i];
        v = v > 1.f ? 1.f : (v < -1.f ? -1.f : v);
        s[i] = int16_t(std::lround(v * 32767.f));
    }
    return std::make_shared<AudioClip>(sampleRate, std::move(s));
}

}  // namespace tv
