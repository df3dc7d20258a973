#pragma once
#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace tv {

// Voices on OpenAL Soft sources. Either a real output device, or a loopback device that mixes
// only when asked (tests render its output and measure it). Library headers stay in the .cpp.
class OpenALBackend final : public AudioBackend {
public:
    /// Opens an output device (empty name: the system default). Null with `error` set when no
    /// device or context can be made; OpenAL Soft does not fall back to silence by itself.
    static std::unique_ptr<OpenALBackend> openDevice(const std::string& deviceName, std::string& error);
    /// A loopback device mixing interleaved stereo floats at `sampleRate`.
    static std::unique_ptr<OpenALBackend> openLoopback(int sampleRate, std::string& error);
    ~OpenALBackend() override;

    const char* name() const override;
    bool silent() const override { return false; }
    int createVoice() override;
    void destroyVoice(int voice) override;
    void play(int voice, const AudioClip& clip, const VoiceParams& p) override;
    void stop(int voice) override;
    void setParams(int voice, const VoiceParams& p) override;
    bool playing(int voice) override;
    void setListener(Vec3 position, Vec3 forward, Vec3 up, float gain) override;
    // Starts the voices whose clips the worker has finished.
    void update() override;

    bool isLoopback() const;
    /// Loopback only: mixes `frames` stereo frames (2 floats each) into `out`.
    bool render(float* out, int frames);
    /// The library's name for the opened device.
    std::string deviceName() const;

    struct Impl;

private:
    explicit OpenALBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace tv
