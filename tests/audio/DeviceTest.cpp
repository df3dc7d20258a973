// Opening the output and falling back to silence when there is none.
#include <gtest/gtest.h>

#include <cstdlib>

#include "AudioTestUtil.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using namespace tv;

namespace {

// OpenAL Soft's own do-nothing driver stands in for a sound card, so these runs never touch real
// hardware; it reads this before it opens its first device.
const bool kNullDriver = [] {
    setenv("ALSOFT_DRIVERS", "null", 1);
    return true;
}();

EngineDesc windowed() {
    EngineDesc d;
    d.headless = false;
    return d;
}

AudioDeviceDesc openal(std::string name = {}) {
    AudioDeviceDesc d;
    d.backend = AudioDeviceDesc::Backend::OpenAL;
    d.deviceName = std::move(name);
    return d;
}

}  // namespace

TEST(AudioDevice, NoDeviceFallsBackToSilenceWithOneLogLine) {
    ASSERT_TRUE(kNullDriver);
    Engine engine{windowed()};
    LogCapture log;
    auto& device = engine.addService(std::make_unique<AudioDevice>(engine, openal("no such output device")));
    EXPECT_TRUE(device.silent());
    EXPECT_STREQ(device.backendName(), "null");
    EXPECT_EQ(log.lines(), 1);
    EXPECT_TRUE(log.contains("sound is off")) << log.text();

    // Silent, but sources still start and end on time.
    Scene& scene = engine.newScene("t");
    auto clip = test::sineClip(441, 0.5);
    auto* s = scene.createObject("s")->addComponent<AudioSource>();
    s->clip = clip.get();
    s->play();
    engine.runFrames(29, 1.0 / 60);
    EXPECT_TRUE(s->isPlaying());
    engine.runFrames(1, 1.0 / 60);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log.lines(), 1);
}

TEST(AudioDevice, HeadlessChoosesSilenceWithoutAWord) {
    Engine engine;  // headless by default
    LogCapture log;
    auto& device = engine.addService(std::make_unique<AudioDevice>(engine));
    EXPECT_TRUE(device.silent());
    EXPECT_EQ(log.lines(), 0) << log.text();
}

TEST(AudioDevice, WindowedRunOpensTheDefaultOutput) {
    ASSERT_TRUE(kNullDriver);
    Engine engine{windowed()};
    LogCapture log;
    auto& device = engine.addService(std::make_unique<AudioDevice>(engine));
    ASSERT_STREQ(device.backendName(), "openal") << log.text();
    EXPECT_FALSE(device.silent());
    Scene& scene = engine.newScene("t");
    auto clip = test::sineClip(441, 1.0);
    auto* s = scene.createObject("s")->addComponent<AudioSource>();
    s->clip = clip.get();
    s->loop = true;
    s->play();
    engine.runFrames(3, 1.0 / 60);
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(log.lines(), 0) << log.text();
}
