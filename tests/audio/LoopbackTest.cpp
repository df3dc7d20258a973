// What a listener hears, measured: OpenAL Soft's loopback device mixes on request, and the
// tests read its output to check pitch, volume, ending and 3D placement.
#include <gtest/gtest.h>

#include "AudioTestUtil.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"

using namespace tv;

namespace {

constexpr int kRate = 48000;

struct LoopbackTest : testing::Test {
    Engine engine;  // headless by default
    AudioDevice* device = nullptr;
    Scene* scene = nullptr;
    // 441 whole cycles: loops without a seam.
    std::shared_ptr<AudioClip> tone = test::sineClip(441, 1.0);

    void SetUp() override {
        AudioDeviceDesc desc;
        desc.backend = AudioDeviceDesc::Backend::Loopback;
        desc.loopbackRate = kRate;
        device = &engine.addService(std::make_unique<AudioDevice>(engine, desc));
        ASSERT_STREQ(device->backendName(), "openal-loopback");
        scene = &engine.newScene("t");
    }
    AudioSource* make(const std::shared_ptr<AudioClip>& clip, bool loop = true) {
        auto* s = scene->createObject("source")->addComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip.get();
        s->loop = loop;
        return s;
    }
    std::vector<float> render(double seconds) {
        std::vector<float> out(size_t(seconds * kRate) * 2);
        EXPECT_TRUE(device->renderLoopback(out.data(), int(out.size() / 2)));
        return out;
    }
    // Lets gain and pitch changes settle (the mixer fades them in), then measures.
    std::vector<float> settleAndRender(double seconds) {
        render(0.03);
        return render(seconds);
    }
};

}  // namespace

TEST_F(LoopbackTest, PitchScalesTheHeardFrequency) {
    AudioSource* s = make(tone);
    s->play();
    for (float pitch : {1.f, 1.5f, 0.5f, 2.f, 0.7f}) {
        SCOPED_TRACE(pitch);
        s->pitch = pitch;  // changed while playing: reaches the mix when the device syncs
        auto left = test::channel(settleAndRender(0.5), 0);
        EXPECT_NEAR(test::zeroCrossingHz(left, kRate), 441.0 * pitch, 441.0 * pitch * 0.005);
    }
}

TEST_F(LoopbackTest, VolumeScalesTheHeardLevel) {
    AudioSource* s = make(tone);
    s->play();
    const double full = test::rms(test::channel(settleAndRender(0.2), 0));
    ASSERT_GT(full, 0.05);
    struct Case {
        float volume, expected;
    };
    for (Case c : {Case{0.5f, 0.5f}, Case{0.25f, 0.25f}, Case{0.f, 0.f}, Case{2.f, 1.f}, Case{-1.f, 0.f}}) {
        SCOPED_TRACE(c.volume);
        s->volume = c.volume;
        const double level = test::rms(test::channel(settleAndRender(0.2), 0));
        EXPECT_NEAR(level / full, c.expected, 0.02);
    }
    s->volume = 1;
    device->setVolume(0.5f);
    EXPECT_NEAR(test::rms(test::channel(settleAndRender(0.2), 0)) / full, 0.5, 0.02);
}

TEST_F(LoopbackTest, GroupVolumesScaleOnlyTheirOwnSources) {
    AudioSource* effect = make(tone);
    AudioSource* ambience = make(tone);
    ambience->group = AudioSource::Group::Ambience;
    effect->play();
    const double one = test::rms(test::channel(settleAndRender(0.2), 0));
    ASSERT_GT(one, 0.05);
    effect->stop();
    ambience->play();
    struct Case {
        float effects, ambience, expected;  // level of the ambience source alone, relative to one
    } cases[] = {{1, 1, 1}, {0, 1, 1}, {1, 0, 0}, {1, 0.5f, 0.5f}, {0.2f, 0.25f, 0.25f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.effects << " " << c.ambience);
        device->setGroupVolume(AudioSource::Group::Effects, c.effects);
        device->setGroupVolume(AudioSource::Group::Ambience, c.ambience);
        device->sync();
        EXPECT_NEAR(test::rms(test::channel(settleAndRender(0.2), 0)) / one, c.expected, 0.02);
    }
}

TEST_F(LoopbackTest, OneShotEndsAndLoopGoesOn) {
    auto blip = test::sineClip(441, 0.1);
    AudioSource* once = make(blip, false);
    once->play();
    EXPECT_GT(test::rms(render(0.05)), 0.05);
    EXPECT_TRUE(once->isPlaying());
    render(0.1);
    EXPECT_FALSE(once->isPlaying());
    EXPECT_LT(test::rms(render(0.05)), 1e-5);

    AudioSource* looped = make(blip, true);
    looped->play();
    render(0.5);
    EXPECT_TRUE(looped->isPlaying());
    EXPECT_GT(test::rms(render(0.05)), 0.05);
    looped->stop();
    EXPECT_FALSE(looped->isPlaying());
    render(0.01);
    EXPECT_LT(test::rms(render(0.05)), 1e-5);
}

TEST_F(LoopbackTest, PlayAgainRestartsAndAnotherClipReplacesTheFirst) {
    auto low = test::sineClip(300, 1.0);
    AudioSource* s = make(tone);
    s->play();
    render(0.1);
    s->clip = low.get();
    s->play();
    EXPECT_NEAR(test::zeroCrossingHz(test::channel(settleAndRender(0.3), 0), kRate), 300.0, 1.5);
    // A clip swapped without play silences the source.
    s->clip = tone.get();
    render(0.01);
    EXPECT_LT(test::rms(render(0.05)), 1e-5);
}

TEST_F(LoopbackTest, SpatialSourcesPanAndFadeAroundTheListener) {
    GameObject* ears = scene->createObject("Camera");
    ears->addComponent<AudioListener>();
    AudioSource* s = make(tone);
    s->spatial = true;
    s->play();
    auto levels = [&] {
        auto out = settleAndRender(0.2);
        return std::pair{test::rms(test::channel(out, 0)), test::rms(test::channel(out, 1))};
    };
    // Listener at the origin looking along +z: +x is on the right.
    s->transform().setPosition({3, 0, 0});
    auto [l, r] = levels();
    EXPECT_GT(r, 2 * l);
    s->transform().setPosition({-3, 0, 0});
    std::tie(l, r) = levels();
    EXPECT_GT(l, 2 * r);
    // Turned round, the same source is on the other ear.
    ears->transform().setEulerAngles({0, 180, 0});
    std::tie(l, r) = levels();
    EXPECT_GT(r, 2 * l);
    ears->transform().setEulerAngles({0, 0, 0});

    // Inverse distance beyond minDistance: four times as far is a quarter as loud.
    s->minDistance = 1;
    s->transform().setPosition({0, 0, 2});
    auto [nl, nr] = levels();
    s->transform().setPosition({0, 0, 8});
    auto [fl, fr] = levels();
    EXPECT_NEAR(nl / fl, 4.0, 0.2);
    EXPECT_NEAR(nl, nr, nl * 0.02);  // straight ahead: centred

    // A flat source ignores its position.
    s->spatial = false;
    s->transform().setPosition({3, 0, 0});
    std::tie(l, r) = levels();
    EXPECT_NEAR(l, r, l * 0.02);
    EXPECT_GT(l, nl);
}
