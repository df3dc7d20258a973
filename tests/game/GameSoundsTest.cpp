/*
 * Checks the game's synthesised clips by measuring their samples: peak level, steps between
 * neighbours, likeness between variants and the share of sound in a frequency band. Most tests
 * take clips straight from the clip book through clipNamed, which makes each one once and shares
 * it. The last two go through an engine instead, where a clip is found by name first and its
 * samples are made on demand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "AudioTestUtil.h"
#include "GameTypes.h"
#include "game/audio/GameSounds.h"
#include "platform/audio/ClipBook.h"
#include "platform/audio/synth/Dsp.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

using namespace tv;

namespace {

const ClipBook& book() { return *gameSounds(); }

// Recipes are slow in a sanitised debug build; each test reads the same clips.
const AudioClip& clipNamed(const std::string& name) {
    // Kept for the life of the process, so references handed out stay valid while later names are
    // added. The name must be one the book knows, as a null clip would be dereferenced.
    static std::map<std::string, std::shared_ptr<AudioClip>> made;
    auto& c = made[name];
    if (!c) c = book().make(name);
    return *c;
}

// Takes the samples from second from up to, but not including, second to, scaled so that 16384
// becomes 0.5 and -32768 becomes -1. Both ends are clamped to the clip, so the default end of 1e9
// means the whole rest.
dsp::Buffer toBuffer(const AudioClip& c, double from = 0, double to = 1e9) {
    size_t a = std::min(c.sampleCount(), size_t(from * c.sampleRate()));
    size_t b = std::min(c.sampleCount(), size_t(to * c.sampleRate()));
    dsp::Buffer x;
    for (size_t i = a; i < b; ++i) x.push_back(c.samples()[i] / 32768.0);
    return x;
}

std::vector<int> absSteps(const AudioClip& c) {
    std::vector<int> d;
    const auto& s = c.samples();
    for (size_t i = 1; i < s.size(); ++i) d.push_back(std::abs(int(s[i]) - int(s[i - 1])));
    return d;
}

}  // namespace

TEST(GameSounds, EveryRecipeIsDeterministicAndWellFormed) {
    ASSERT_EQ(book().names().size(), 19u + 4u + 5u);
    for (const std::string& name : book().names()) {
        SCOPED_TRACE(name);
        auto a = book().make(name);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->sampleRate(), ClipBook::kSampleRate);
        EXPECT_GE(a->length(), 0.3);
        EXPECT_LE(a->length(), 9.0);
        int peak = 0;
        for (int16_t v : a->samples()) peak = std::max(peak, std::abs(int(v)));
        // Audible, and with headroom so nothing clips when mixed at full volume.
        EXPECT_GT(peak, int(0.3 * 32767));
        EXPECT_LT(peak, int(0.95 * 32767));
        const AudioClip& b = clipNamed(name);  // made separately
        // Equal samples with different serials: two separate runs of the recipe agree, rather than
        // one clip being compared with itself.
        EXPECT_EQ(a->samples(), b.samples());
        EXPECT_NE(a->serial(), b.serial());
    }
}

TEST(GameSounds, NamesOutsideTheListGiveNothing) {
    // Numbers just outside the ranges, then a leading zero, a trailing letter, a minus sign, a
    // wrong capital and a trailing space: a name has to match whole and exactly.
    for (const char* bad : {"", "engine0", "engine20", "engine01", "engine1x", "engine-1", "horn0", "horn5", "Horn1",
                            "crash ", "sine"})
        EXPECT_EQ(book().make(bad), nullptr) << bad;
    // The bare names stand for the first variant, and loops accepts them too.
    EXPECT_EQ(book().make("engine")->samples(), clipNamed("engine1").samples());
    EXPECT_EQ(book().make("horn")->samples(), clipNamed("horn1").samples());
    EXPECT_TRUE(book().loops("engine"));
}

TEST(GameSounds, LoopsJoinWithoutAClickAndOneShotsStartAndEndQuiet) {
    for (const std::string& name : book().names()) {
        SCOPED_TRACE(name);
        const AudioClip* c = &clipNamed(name);
        const auto& s = c->samples();
        if (book().loops(name)) {
            // The step from the last sample back to the first is no bigger than the clip's own
            // ordinary steps.
            std::vector<int> d = absSteps(*c);
            // Puts the 99th percentile in its place without a full sort: of 1000 steps, the one at
            // index 990. Taking the largest step instead would let a few rare jumps hide a click
            // at the join.
            std::nth_element(d.begin(), d.begin() + long(d.size() * 99 / 100), d.end());
            int p99 = d[d.size() * 99 / 100];
            EXPECT_LE(std::abs(int(s.front()) - int(s.back())), p99);
        } else {
            // About 1% of full scale, so the jump from or to silence stays small.
            EXPECT_LT(std::abs(int(s.front())), 330);
            EXPECT_LT(std::abs(int(s.back())), 330);
        }
    }
}

TEST(GameSounds, VariantsAllSoundDifferent) {
    // Nineteen tractors need nineteen engines, and the horn number picks a different horn.
    std::vector<std::string> names;
    std::vector<dsp::Buffer> e;
    for (int i = 1; i <= 19; ++i) names.push_back("engine" + std::to_string(i));
    for (int i = 1; i <= 4; ++i) names.push_back("horn" + std::to_string(i));
    for (const std::string& n : names) e.push_back(toBuffer(clipNamed(n), 0, 0.5));
    for (size_t a = 0; a < e.size(); ++a)
        for (size_t b = a + 1; b < e.size(); ++b) {
            double ab = 0, aa = 0, bb = 0;
            for (size_t i = 0; i < std::min(e[a].size(), e[b].size()); ++i) {
                ab += e[a][i] * e[b][i];
                aa += e[a][i] * e[a][i];
                bb += e[b][i] * e[b][i];
            }
            // Correlation scaled to 0..1. The division cancels volume, so a copy twice as loud
            // gives 2 / sqrt(1 * 4) = 1 and fails; abs makes an inverted copy fail as well.
            EXPECT_LT(std::abs(ab) / std::sqrt(aa * bb), 0.9) << names[a] << " vs " << names[b];
        }
}

TEST(GameSounds, EachSoundHasItsCharacter) {
    struct Case {
        const char* name;
        double lo, hi, minShare;
        const char* why;
    };
    // At least minShare of the clip must lie between lo and hi Hz; 1e9 leaves the top open. Two
    // rows can hold one clip from both sides: engine1, with 0.75 below 600 and 0.6 above 100,
    // needs at least 0.35 between the two.
    const Case cases[] = {
        {"airbrake", 1500, 1e9, 0.9, "a hiss is high noise"},
        {"engine1", 0, 600, 0.75, "a diesel idles low"},
        {"engine2", 0, 600, 0.75, "a diesel idles low"},
        {"engine5", 0, 600, 0.75, "a diesel idles low"},
        {"engine1", 100, 1e9, 0.6, "but not so low that a phone speaker loses it"},
        {"engine4", 100, 1e9, 0.6, "but not so low that a phone speaker loses it"},
        {"horn1", 250, 4000, 0.9, "a horn sits in the midrange"},
        {"horn2", 250, 4000, 0.9, "a horn sits in the midrange"},
        {"horn3", 250, 4000, 0.9, "a horn sits in the midrange"},
        {"horn4", 250, 4000, 0.9, "a horn sits in the midrange"},
        {"reversebeep", 1050, 1190, 0.85, "the alarm is one tone near 1.1 kHz"},
        {"crash", 0, 200, 0.2, "an impact has weight"},
        {"crash", 2000, 1e9, 0.08, "and debris"},
        {"gearshift", 0, 400, 0.8, "a clunk is low"},
    };
    for (const Case& c : cases) {
        const AudioClip* clip = &clipNamed(c.name);
        EXPECT_GE(test::bandShare(*clip, c.lo, c.hi), c.minShare) << c.name << ": " << c.why;
    }
}

TEST(GameSounds, ReverseBeepIsHalfOnHalfOff) {
    const AudioClip* c = &clipNamed("reversebeep");
    EXPECT_NEAR(c->length(), 1.0, 1e-3);
    // The windows keep 0.05 s away from the switches at 0, 0.5 and 1 s, so short fades there do
    // not count.
    EXPECT_GT(dsp::rms(toBuffer(*c, 0.05, 0.45)), 0.3);
    EXPECT_LT(dsp::rms(toBuffer(*c, 0.55, 0.95)), 1e-4);
}

TEST(GameSounds, OneShotsDieAway) {
    for (const char* name : {"airbrake", "gearshift", "crash"}) {
        const AudioClip* c = &clipNamed(name);
        // The windows follow each clip's own length, the first fifth against the last tenth.
        double early = dsp::rms(toBuffer(*c, 0, c->length() * 0.2));
        double late = dsp::rms(toBuffer(*c, c->length() * 0.9, c->length()));
        EXPECT_LT(late, early * 0.1) << name;
    }
}

TEST(GameSounds, ScenesFindEachByNameOnce) {
    Engine engine;
    registerGameAssets(engine);
    AudioClip* a = engine.assets().find<AudioClip>("horn2");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->assetName(), "horn2");
    // Has to be checked before samples() is called below, which makes the clip.
    EXPECT_FALSE(a->ready()) << "named is not yet made";
    EXPECT_EQ(engine.assets().find<AudioClip>("horn2"), a);
    EXPECT_EQ(a->samples(), clipNamed("horn2").samples());
    EXPECT_EQ(engine.assets().find<AudioClip>("no such clip"), nullptr);
}

// With no sound device nothing is made: loops sound on, one-shots sound for the length their
// recipe says, and a clip made later has exactly that length (its recipe agrees, so no warning).
TEST(GameSounds, WithoutADeviceClipsAreTimedButNeverMade) {
    Engine engine;  // headless: the silent device
    registerGameAssets(engine);
    engine.addService(std::make_unique<AudioDevice>(engine));
    Scene& scene = engine.newScene("sounds");
    const double kFrame = 1.0 / 60;
    struct Playing {
        std::string name;
        AudioClip* clip;
        AudioSource* source;
    };
    std::vector<Playing> all;
    for (const std::string& name : book().names()) {
        AudioClip* clip = engine.assets().find<AudioClip>(name);
        ASSERT_TRUE(clip) << name;
        auto* source = scene.createObject(name)->addComponent<AudioSource>();
        source->clip = clip;
        source->loop = book().loops(name);
        source->play();
        all.push_back({name, clip, source});
    }
    // Less than the 0.3 s that the shortest clip may last, so one-shots must still be sounding
    // too.
    engine.runFrames(int(0.25 / kFrame), kFrame);
    for (const Playing& p : all) {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(p.source->isPlaying());
        EXPECT_FALSE(p.clip->ready());
    }
    engine.runFrames(int(2.0 / kFrame), kFrame);  // longer than any one-shot
    for (const Playing& p : all) {
        SCOPED_TRACE(p.name);
        EXPECT_EQ(p.source->isPlaying(), book().loops(p.name));
        EXPECT_FALSE(p.clip->ready()) << "timed without its samples";
        if (book().loops(p.name)) continue;
        // Read before samples() makes the clip, so it is the length the recipe states, not one
        // counted from samples.
        const double said = p.clip->length();
        EXPECT_GE(said, 0.3);
        LogCapture log;
        (void)p.clip->samples();
        EXPECT_EQ(log.lines(), 0) << "the recipe makes " << said << " s as it says: " << log.text();
    }
}
