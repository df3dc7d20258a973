// The tractors' sounds as a listener hears them, mixed by OpenAL Soft's loopback device: the engine
// note rises while the pedal is held and falls after, every loop joins without a click, and the
// levels leave headroom while the engine stays well audible.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <map>
#include <string>

#include "AudioTestUtil.h"
#include "WiredFixture.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "game/audio/GameSounds.h"
#include "platform/audio/ClipBook.h"
#include "tractors/TractorSound.h"

using namespace tv;
using namespace tv::test;

namespace {

constexpr int kRate = 48000;
constexpr double kDt = 1.0 / 60;

double dbfs(double v) { return 20 * std::log10(std::max(v, 1e-12)); }

const AudioClip& clip(const std::string& name) {
    static std::map<std::string, std::shared_ptr<AudioClip>> made;
    auto& c = made[name];
    if (!c) c = gameSounds()->make(name);
    return *c;
}

// The engine's firing rate: the shortest strong period of its loudness, between 8 and 200 Hz.
double firingHz(const std::vector<float>& x, double rate) {
    constexpr int kDown = 8;
    std::vector<double> env;
    double lp = 0;
    const double a = 1 - std::exp(-2 * M_PI * 80 / rate);
    for (size_t i = 0; i < x.size(); ++i) {
        lp += (std::abs(double(x[i])) - lp) * a;
        if (i % kDown == 0) env.push_back(lp);
    }
    double mean = 0;
    for (double v : env) mean += v;
    mean /= double(env.size());
    for (double& v : env) v -= mean;
    const double r = rate / kDown;
    const size_t lo = size_t(r / 200), hi = size_t(r / 8);
    std::vector<double> ac(hi + 2, 0);
    for (size_t lag = lo; lag <= hi + 1; ++lag) {
        double s = 0;
        for (size_t i = 0; i + lag < env.size(); ++i) s += env[i] * env[i + lag];
        ac[lag] = s / double(env.size() - lag);
    }
    const double best = *std::max_element(ac.begin() + long(lo), ac.end());
    for (size_t lag = lo + 1; lag <= hi; ++lag)
        if (ac[lag] >= 0.7 * best && ac[lag] >= ac[lag - 1] && ac[lag] >= ac[lag + 1]) {
            // Between samples: the peak of a parabola through the three around it.
            const double d = (ac[lag - 1] - ac[lag + 1]) / (2 * (ac[lag - 1] - 2 * ac[lag] + ac[lag + 1]));
            return r / (double(lag) + (std::isfinite(d) ? d : 0));
        }
    return 0;
}

class EngineHeardTest : public WiredTest {
protected:
    AudioDevice* device = nullptr;

    EngineHeardTest() {
        AudioDeviceDesc desc;
        desc.backend = AudioDeviceDesc::Backend::Loopback;
        desc.loopbackRate = kRate;
        device = &engine.addService(std::make_unique<AudioDevice>(engine, desc));
        scene->createObject("Listener")->addComponent<AudioListener>();
    }
    // One frame of game time, then that frame's sound.
    std::vector<float> frame() {
        engine.frame(kDt);
        std::vector<float> out(size_t(kRate * kDt) * 2);
        EXPECT_TRUE(device->renderLoopback(out.data(), int(out.size() / 2)));
        return channel(out, 0);
    }
    std::vector<float> frames(int n) {
        std::vector<float> all;
        for (int i = 0; i < n; ++i) {
            auto f = frame();
            all.insert(all.end(), f.begin(), f.end());
        }
        return all;
    }
    AudioSource* source(const std::string& name, float volume, bool loop) {
        auto* s = scene->createObject(name)->addComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = const_cast<AudioClip*>(&clip(name));
        s->loop = loop;
        s->volume = volume;
        return s;
    }
};

}  // namespace

TEST_F(EngineHeardTest, HeldPedalRaisesTheEngineNoteAndReleaseLowersIt) {
    ASSERT_STREQ(device->backendName(), "openal-loopback");
    for (int e = 1; e <= 18; ++e) {
        const std::string name = "engine" + std::to_string(e);
        SCOPED_TRACE(name);
        AudioSource* src = source(name, 1, true);
        src->pitch = 0.8f;
        auto* sound = add<TractorSound>(&src->gameObject(), "TractorSound");
        sound->sound = src;
        src->play();
        frames(6);
        const double idle = firingHz(frames(45), kRate);
        const float idlePitch = src->pitch;
        call(*sound, "OnRacePressed");
        frames(150);
        const float heldPitch = src->pitch;
        const double held = firingHz(frames(45), kRate);
        call(*sound, "NotRacePressed");
        frames(240);
        const float releasedPitch = src->pitch;
        const double released = firingHz(frames(45), kRate);
        ASSERT_GT(idle, 8.0);
        std::printf("%s idle %.1f Hz held %.1f Hz released %.1f Hz (pitch %.2f %.2f %.2f)\n", name.c_str(), idle, held,
                    released, idlePitch, heldPitch, releasedPitch);
        // The note follows the pitch: up by the pitch's rise while held, down again after.
        EXPECT_NEAR(held / idle, heldPitch / idlePitch, 0.1 * heldPitch / idlePitch) << idle << " -> " << held;
        EXPECT_LT(released, held * 0.85) << held << " -> " << released;
        EXPECT_LT(releasedPitch, heldPitch);
        src->stop();
        src->gameObject().setActive(false);
    }
}

// At full volume every sound peaks under -1 dBFS, and a driving engine (pitch 1.4) is at least
// -24 dBFS RMS. A loop heard twice over is as smooth across its joins as within itself.
TEST_F(EngineHeardTest, LevelsLeaveHeadroomAndLoopsHaveNoSeam) {
    std::vector<std::string> names;
    for (const std::string& n : gameSounds()->names()) names.push_back(n);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const bool loop = gameSounds()->loops(name);
        const bool isEngine = name.rfind("engine", 0) == 0;
        AudioSource* src = source(name, 1, loop);
        if (isEngine) src->pitch = 1.4f;
        src->play();
        const int n = int(std::ceil(clip(name).length() / (isEngine ? 1.4 : 1.0) / kDt)) + (loop ? 30 : 2);
        auto heard = frames(n);
        double peak = 0;
        for (float v : heard) peak = std::max(peak, double(std::abs(v)));
        EXPECT_LE(dbfs(peak), -1.0);
        if (isEngine) {
            EXPECT_GE(dbfs(rms(heard)), -24.0);
        }
        std::printf("%s peak %.1f dBFS rms %.1f dBFS\n", name.c_str(), dbfs(peak), dbfs(rms(heard)));
        src->stop();
        src->gameObject().setActive(false);

        if (!loop) continue;
        // Heard across two joins at pitch 1: no step bigger than the loop's own biggest one, as a
        // click where the end meets the start would be.
        src->pitch = 1;
        src->gameObject().setActive(true);
        src->play();
        const auto across = frames(int(std::ceil(2.2 * clip(name).length() / kDt)));
        src->stop();
        src->gameObject().setActive(false);
        const auto& smp = clip(name).samples();
        int inner = 0;
        for (size_t i = 1; i < smp.size(); ++i) inner = std::max(inner, std::abs(int(smp[i]) - int(smp[i - 1])));
        double heardStep = 0;
        for (size_t i = 1; i < across.size(); ++i) heardStep = std::max(heardStep, double(std::abs(across[i] - across[i - 1])));
        EXPECT_LE(heardStep, 1.05 * inner / 32768.0 + 1e-3) << "a click where the loop joins";
    }
}
