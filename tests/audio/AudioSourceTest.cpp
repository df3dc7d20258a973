// Sources on the silent backend: playing, stopping and ending keep the clip's timing, frame by
// frame, so headless games see the same sound state a player would hear.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "AudioTestUtil.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipBook.h"
#include "platform/audio/synth/Dsp.h"
#include "platform/audio/RegisterAudio.h"
#include "platform/core/Scene.h"
#include "platform/scene_io/ContentSource.h"
#include "platform/scene_io/SceneFileLoader.h"

using namespace tv;

namespace {

// A one-second clip at normal pitch lasts 60 of these frames, the base for the counts below.
constexpr double kFrame = 1.0 / 60;

// Named clips for scene files: loops of a few tones and a 1.2 s one-shot.
std::shared_ptr<const ClipBook> testClips() {
    auto book = std::make_shared<ClipBook>();
    // Returns a recipe, not samples: nothing is computed until the book calls it. hz and seconds
    // are captured by value because the recipe outlives this call.
    auto tone = [](double hz, double seconds) {
        return [hz, seconds] {
            dsp::Buffer b(dsp::samplesFor(seconds, ClipBook::kSampleRate));
            for (size_t i = 0; i < b.size(); ++i) b[i] = 0.5 * std::sin(2 * dsp::kPi * hz * double(i) / ClipBook::kSampleRate);
            return b;
        };
    };
    // A loop holds a whole number of waves, here 150 in one second, so its end meets its beginning
    // without a jump.
    book->add("hum3", tone(150, 1.0), true);
    book->add("hum5", tone(250, 1.0), true);
    book->add("hum6", tone(300, 1.0), true);
    // Added without a length, so its duration is known only once its samples have been made; the
    // lazy clip test relies on this.
    book->add("bang", tone(80, 0.8));
    // States its length of 1.2 seconds up front, so it can be timed without making any samples.
    book->addOneShot("chime", 1.2, tone(600, 1.2));
    return book;
}

// Gives each test a silent device and a scene with no sources yet.
struct NullAudioTest : testing::Test {
    Engine engine;  // headless by default
    AudioDevice* device = nullptr;
    Scene* scene = nullptr;
    // The fixture owns both clips, as a source is handed only a raw pointer to one.
    std::shared_ptr<AudioClip> second = test::sineClip(441, 1.0);  // exactly one second
    std::shared_ptr<AudioClip> other = test::sineClip(300, 1.0);

    void SetUp() override {
        device = &engine.addService(std::make_unique<AudioDevice>(engine));
        scene = &engine.newScene("t");
    }
    // Makes a source that stays quiet until play() is called, on an object of its own. With a
    // parent given, that object is a child of it.
    AudioSource* make(const std::shared_ptr<AudioClip>& clip, GameObject* parent = nullptr) {
        GameObject* o = scene->createObject("source", parent);
        auto* s = o->addComponent<AudioSource>();
        s->playOnAwake = false;
        s->clip = clip.get();
        return s;
    }
    void frames(int n) { engine.runFrames(n, kFrame); }
};

}  // namespace

TEST_F(NullAudioTest, HeadlessEngineGetsTheSilentBackend) {
    EXPECT_TRUE(device->silent());
    EXPECT_STREQ(device->backendName(), "null");
}

TEST_F(NullAudioTest, OneShotPlaysForItsLengthOverPitch) {
    struct Case {
        float pitch;
        int lastPlayingFrame;
    };
    // The clip takes 60 / pitch frames and the last playing frame is the one before its end: at
    // pitch 1.5 that is 40 frames, so 39.
    for (Case c : {Case{1.f, 59}, Case{2.f, 29}, Case{0.5f, 119}, Case{1.5f, 39}}) {
        SCOPED_TRACE(c.pitch);
        AudioSource* s = make(second);
        s->pitch = c.pitch;
        s->play();
        EXPECT_TRUE(s->isPlaying());
        frames(c.lastPlayingFrame);
        EXPECT_TRUE(s->isPlaying());
        frames(1);
        EXPECT_FALSE(s->isPlaying());
    }
}

TEST_F(NullAudioTest, LoopPlaysOnUntilStoppedOrUntilLoopingEnds) {
    AudioSource* s = make(second);
    s->loop = true;
    s->play();
    // Ten seconds, ten times the length of the clip.
    frames(600);
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    EXPECT_FALSE(s->isPlaying());

    // Turning looping off lets the pass in progress finish: off after 1.5 s, silent at 2 s.
    s->play();
    frames(90);
    s->loop = false;
    // 90 + 29 = 119 frames: the second pass is still in progress and ends with frame 120.
    frames(29);
    EXPECT_TRUE(s->isPlaying());
    frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(NullAudioTest, PitchChangedWhilePlayingCountsFromTheEndOfThatFrame) {
    AudioSource* s = make(second);
    s->play();
    frames(30);
    s->pitch = 2;
    // Frame 31 pushes the new pitch at its end (0.517 s played); the remaining 0.483 s of clip
    // take 0.242 s more, ending between frames 45 and 46.
    frames(15);
    EXPECT_TRUE(s->isPlaying());
    frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(NullAudioTest, PlayRestartsFromTheBeginning) {
    AudioSource* s = make(second);
    s->play();
    frames(50);
    // Without the restart the sound would end after 10 more frames; with it a full 60 are due
    // again.
    s->play();
    frames(59);
    EXPECT_TRUE(s->isPlaying());
    frames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(NullAudioTest, ChangingTheClipStopsTheSource) {
    AudioSource* s = make(second);
    s->loop = true;
    s->play();
    frames(3);
    s->clip = other.get();
    // No frame has run since the change; the source already reports that it stopped.
    EXPECT_FALSE(s->isPlaying());
    s->clip = second.get();  // back to the old clip: still stopped, it was cut off
    EXPECT_FALSE(s->isPlaying());
    s->clip = other.get();
    s->play();
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(NullAudioTest, ClipChangedWithoutAskingIsNoticedAtTheEndOfTheFrame) {
    AudioSource* s = make(second);
    s->loop = true;
    s->play();
    s->clip = other.get();
    frames(1);
    // Nothing called isPlaying() while the other clip was set, so the end of the frame was the
    // only chance to notice. If it were missed, the loop would seem to play on.
    s->clip = second.get();
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(NullAudioTest, OnlyAnEnabledSourceOnAnActiveObjectWithAClipPlays) {
    AudioSource* none = make(second);
    none->clip = nullptr;
    // Playing without a clip does nothing, and so does playing on a hidden object or a disabled
    // source below.
    none->play();
    EXPECT_FALSE(none->isPlaying());

    AudioSource* hidden = make(second);
    hidden->gameObject().setActive(false);
    hidden->play();
    EXPECT_FALSE(hidden->isPlaying());

    AudioSource* disabled = make(second);
    disabled->setEnabled(false);
    disabled->play();
    EXPECT_FALSE(disabled->isPlaying());

    // Hiding or disabling a playing source silences it.
    for (bool hide : {true, false}) {
        AudioSource* s = make(second);
        s->loop = true;
        s->play();
        ASSERT_TRUE(s->isPlaying());
        if (hide) s->gameObject().setActive(false);
        else s->setEnabled(false);
        EXPECT_FALSE(s->isPlaying());
    }
}

TEST_F(NullAudioTest, PlayOnAwakeSoundsEachTimeTheObjectIsShown) {
    GameObject* holder = scene->createObject("horn");
    // Hidden before the source is added, so that adding it does not count as being shown.
    holder->setActive(false);
    AudioSource* s = holder->addComponent<AudioSource>();
    s->clip = second.get();
    EXPECT_TRUE(s->playOnAwake);  // the default
    EXPECT_FALSE(s->isPlaying());
    holder->setActive(true);
    EXPECT_TRUE(s->isPlaying());
    // Lets the first sound run out, so the next one can only come from showing the object again.
    frames(60);
    EXPECT_FALSE(s->isPlaying());
    holder->setActive(false);
    holder->setActive(true);
    EXPECT_TRUE(s->isPlaying());

    // Hiding and showing now starts nothing, so the flag is read each time and not just once.
    s->playOnAwake = false;
    holder->setActive(false);
    holder->setActive(true);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(NullAudioTest, SourceAddedAtRunTimeJoinsTheDeviceAndLeavesWhenDestroyed) {
    GameObject* vehicle = scene->createObject("vehicle");
    // This source sits on a child object, not on the vehicle itself, which matters for the lookup
    // and the final count.
    AudioSource* engineSound = make(second, vehicle);
    const size_t before = device->sourceCount();
    // What a companion behaviour does at start: a second source, flat, quiet, not playing.
    auto* gear = vehicle->addComponent<AudioSource>();
    gear->playOnAwake = false;
    gear->spatial = false;
    gear->volume = 0.4f;
    // Counted as soon as it is added, before it has a clip or a frame has run.
    EXPECT_EQ(device->sourceCount(), before + 1);
    EXPECT_FALSE(gear->isPlaying());
    EXPECT_EQ(vehicle->getComponent<AudioSource>(), gear);  // the first source on the vehicle itself
    gear->clip = second.get();
    gear->play();
    EXPECT_TRUE(gear->isPlaying());
    frames(1);
    scene->destroy(vehicle);
    frames(1);
    // Two sources went, the vehicle's own and its child's. The count before included only the
    // child's, hence one less than that.
    EXPECT_EQ(device->sourceCount(), before - 1);  // the child's source went too
    (void)engineSound;
}

TEST(AudioWithoutDevice, SourcesKeepTheirTimingWithNoAudioService) {
    Engine engine;  // headless by default
    Scene& scene = engine.newScene("t");
    auto clip = test::sineClip(441, 1.0);
    auto* s = scene.createObject("s")->addComponent<AudioSource>();
    s->clip = clip.get();
    // No device was added, so the source has to time the clip by itself, and ends at the same
    // frame 60 as with the silent backend.
    s->play();
    engine.runFrames(59, kFrame);
    EXPECT_TRUE(s->isPlaying());
    engine.runFrames(1, kFrame);
    EXPECT_FALSE(s->isPlaying());
    s->loop = true;
    s->play();
    engine.runFrames(200, kFrame);
    EXPECT_TRUE(s->isPlaying());
}

TEST(AudioScene, SourcesInASceneFileNameSynthesisedClips) {
    Engine engine;  // headless by default
    registerAudioTypes(engine.types());
    registerAudioClips(engine.assets(), testClips());
    // Types, clips and device are all in place before the load, which looks up component and clip
    // names, and before the scene goes live, when sources may start.
    engine.addService(std::make_unique<AudioDevice>(engine));
    MemoryContent content;
    SceneFileLoader loader(engine, content);
    std::vector<LoadError> errors;
    auto scene = loader.loadText(R"({"name": "S", "objects": [
        {"name": "Machine", "components": [
            {"type": "AudioSource", "fields": {"clip": "hum3", "loop": true, "volume": 0.7, "pitch": 0.9}},
            {"type": "AudioSource", "fields": {"clip": "bang", "playOnAwake": false, "spatial": true}}]},
        {"name": "Camera", "components": [{"type": "AudioListener"}]}]})",
                                 "inline.json", "S", -1, errors);
    ASSERT_TRUE(scene) << (errors.empty() ? "" : errors[0].text());
    Scene& live = engine.setScene(std::move(scene));
    auto sources = live.find("Machine")->getComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    ASSERT_TRUE(sources[0]->clip);
    EXPECT_EQ(sources[0]->clip->assetName(), "hum3");
    EXPECT_TRUE(sources[0]->loop);
    EXPECT_FLOAT_EQ(sources[0]->volume, 0.7f);
    // The scene text does not mention playOnAwake here, so the default starts the sound; the
    // second source turns it off.
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_FALSE(sources[1]->isPlaying());
    EXPECT_TRUE(sources[1]->spatial);
    // Two seconds, longer than the clip, so only looping can keep it going.
    engine.runFrames(120, kFrame);
    EXPECT_TRUE(sources[0]->isPlaying());

    errors.clear();
    auto bad = loader.loadText(R"({"name": "B", "objects": [
        {"name": "T", "components": [{"type": "AudioSource", "fields": {"clip": "hum99"}}]}]})",
                               "bad.json", "B", -1, errors);
    // One clip name that cannot be found makes the whole load fail: no scene is returned and the
    // error says why.
    EXPECT_FALSE(bad);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].code, LoadCode::UnknownAsset);
}

TEST(LazyClips, NamedClipsAreMadeOnlyWhenTheirSamplesMatter) {
    Engine engine;  // headless by default: the silent backend
    registerAudioTypes(engine.types());
    registerAudioClips(engine.assets(), testClips());
    engine.addService(std::make_unique<AudioDevice>(engine));
    MemoryContent content;
    SceneFileLoader loader(engine, content);
    std::vector<LoadError> errors;
    auto scene = loader.loadText(R"({"name": "S", "objects": [
        {"name": "Machine", "components": [
            {"type": "AudioSource", "fields": {"clip": "hum5", "loop": true}},
            {"type": "AudioSource", "fields": {"clip": "chime", "playOnAwake": false}}]},
        {"name": "Hidden", "active": false, "components": [
            {"type": "AudioSource", "fields": {"clip": "hum6", "loop": true}}]}]})",
                                 "inline.json", "S", -1, errors);
    ASSERT_TRUE(scene) << (errors.empty() ? "" : errors[0].text());
    Scene& live = engine.setScene(std::move(scene));
    auto sources = live.find("Machine")->getComponents<AudioSource>();
    AudioClip* hidden = nullptr;
    // Keeps only the clip pointer, to ask later whether a source that was never shown caused its
    // samples to be made.
    live.forEachObject([&](GameObject& o) {
        if (o.name() == "Hidden") hidden = o.getComponent<AudioSource>()->clip;
    });
    ASSERT_TRUE(hidden);
    ASSERT_EQ(sources.size(), 2u);
    engine.runFrames(120, kFrame);
    // A loop sounds for ever whatever its length, so nothing silent needs its samples.
    EXPECT_TRUE(sources[0]->isPlaying());
    // ready() only asks whether the samples exist and does not make them, so these checks leave
    // the clips as they are.
    EXPECT_FALSE(sources[0]->clip->ready());
    EXPECT_FALSE(sources[1]->clip->ready());
    EXPECT_FALSE(hidden->ready());

    // A one-shot that says its length is timed by it, so playing it makes nothing either.
    const auto reference = testClips()->make("chime");
    sources[1]->play();
    EXPECT_FALSE(sources[1]->clip->ready());
    // 1.2 seconds over 1/60 is 72 frames, less one for the last that still plays: 71. The small
    // addition keeps a quotient just under 72 from being cut to 71 first.
    const int last = int(reference->length() / kFrame + 1e-6) - 1;
    engine.runFrames(last, kFrame);
    EXPECT_TRUE(sources[1]->isPlaying());
    // 71 + 2 = 73 frames, one past the end.
    engine.runFrames(2, kFrame);
    EXPECT_FALSE(sources[1]->isPlaying());
    EXPECT_FALSE(sources[1]->clip->ready());
    // Reading the samples is what makes them at last, so this must come after the check that they
    // were not ready.
    EXPECT_EQ(sources[1]->clip->samples(), reference->samples());

    // One that does not is made when played: its length is its timing.
    auto* bang = live.find("Machine")->addComponent<AudioSource>();
    bang->clip = engine.assets().find<AudioClip>("bang");
    ASSERT_TRUE(bang->clip);
    bang->play();
    // No length was given for this clip, so play() has to make the samples at once to know when
    // the sound ends.
    EXPECT_TRUE(bang->clip->ready());
    EXPECT_TRUE(bang->isPlaying());

    // Ending the loop needs the length after all; the pass in progress still finishes.
    sources[0]->loop = false;
    engine.runFrames(1, kFrame);
    EXPECT_TRUE(sources[0]->clip->ready());
}

TEST(LazyClips, TheWorkerMakesAQueuedClipOnceEvenWhenAskedMeanwhile) {
    // Atomic because the recipe can run on the worker thread while this thread reads the count.
    std::atomic<int> made{0};
    auto clip = std::make_shared<AudioClip>(44100, [&made] {
        ++made;
        // Long enough for this thread to ask for the samples while the worker is still making
        // them.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::vector<int16_t>(4410, 7);
    });
    EXPECT_FALSE(clip->ready());
    // A clip that has not been made may still turn out to be empty, so it is not yet known to be.
    EXPECT_FALSE(clip->knownEmpty());
    clip->prepareInBackground();
    // A second request for the same clip must not make it twice, which the count at the end
    // confirms.
    clip->prepareInBackground();
    // Asking on this thread while the worker makes it waits for that one result.
    EXPECT_EQ(clip->sampleCount(), 4410u);
    // 4410 samples at 44100 a second.
    EXPECT_DOUBLE_EQ(clip->length(), 0.1);
    EXPECT_TRUE(clip->ready());
    EXPECT_EQ(made.load(), 1);

    auto queued = std::make_shared<AudioClip>(44100, [] { return std::vector<int16_t>(10, 1); });
    queued->prepareInBackground();
    // Asks for no samples, so only the worker can make the clip ready. The wait ends as soon as it
    // is, or after about five seconds, so a stuck worker fails the test instead of hanging it.
    for (int i = 0; i < 1000 && !queued->ready(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_TRUE(queued->ready());
}
