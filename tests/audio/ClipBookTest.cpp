// A book of recipes as scenes see it: names become clips made once, when first needed.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/audio/ClipBook.h"
#include "platform/audio/RegisterAudio.h"
#include "platform/audio/synth/Dsp.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace tv;

namespace {

// A book whose recipes count their own runs. The lambdas hold the counters by shared_ptr, so a
// recipe kept by a clip can still count after this struct is gone.
struct CountedBook {
    std::shared_ptr<int> tones = std::make_shared<int>(0), clicks = std::make_shared<int>(0);
    std::shared_ptr<ClipBook> book = std::make_shared<ClipBook>();
    CountedBook() {
        // The trailing true is what loops() reports later, for the alias as well; click leaves it
        // out and reports false.
        book->add("tone", [n = tones] {
            ++*n;
            dsp::Buffer b(ClipBook::kSampleRate / 10);
            for (size_t i = 0; i < b.size(); ++i) b[i] = 0.5 * std::sin(2 * dsp::kPi * 441.0 * double(i) / ClipBook::kSampleRate);
            return b;
        }, true);
        book->add("click", [n = clicks] {
            ++*n;
            return dsp::Buffer{0.0, 2.0, -2.0, 0.25};  // out of range on purpose: clamped
        });
        book->alias("beep", "tone");
    }
};

}  // namespace

TEST(ClipBook, NamesAliasesAndLoopsAreTheBooksOwn) {
    CountedBook c;
    const ClipBook& b = *c.book;
    EXPECT_EQ(b.names(), (std::vector<std::string>{"tone", "click"})) << "aliases are not listed";
    for (const char* name : {"tone", "click", "beep"}) EXPECT_TRUE(b.has(name)) << name;
    // Near misses on case, trailing space and prefix: lookup takes the exact name, and an unknown
    // one gives null from both makers rather than an empty clip.
    for (const char* name : {"", "Tone", "tone ", "ton", "nothing"}) {
        EXPECT_FALSE(b.has(name)) << name;
        EXPECT_EQ(b.make(name), nullptr) << name;
        EXPECT_EQ(b.makeLazily(name), nullptr) << name;
    }
    EXPECT_TRUE(b.loops("tone"));
    EXPECT_TRUE(b.loops("beep"));
    EXPECT_FALSE(b.loops("click"));
    EXPECT_FALSE(b.loops("nothing"));

    auto click = b.make("click");
    ASSERT_TRUE(click);
    EXPECT_EQ(click->sampleRate(), ClipBook::kSampleRate);
    // The clamp is symmetric: -2.0 gives -32767, not -32768. 0.25 reads back as 8192, a quarter of
    // full scale.
    EXPECT_EQ(click->samples(), (std::vector<int16_t>{0, 32767, -32767, 8192}));
    EXPECT_EQ(b.make("beep")->samples(), b.make("tone")->samples());

    // A second recipe under a name replaces the first in its place.
    c.book->add("click", [] { return dsp::Buffer{0.5}; });
    // click keeps its second place in the list, and make uses the new recipe from now on: 0.5
    // becomes 16384.
    EXPECT_EQ(b.names(), (std::vector<std::string>{"tone", "click"}));
    EXPECT_EQ(b.make("click")->samples(), (std::vector<int16_t>{16384}));
}

TEST(ClipBook, RegisteredNamesAreMadeOnceAndOnlyWhenHeard) {
    CountedBook c;
    Engine engine;
    registerAudioClips(engine.assets(), c.book);
    AudioClip* tone = engine.assets().find<AudioClip>("tone");
    AudioClip* beep = engine.assets().find<AudioClip>("beep");
    ASSERT_TRUE(tone);
    ASSERT_TRUE(beep);
    EXPECT_EQ(engine.assets().find<AudioClip>("tone"), tone) << "one clip per name";
    EXPECT_EQ(engine.assets().find<AudioClip>("nothing"), nullptr);
    EXPECT_FALSE(tone->ready());
    EXPECT_EQ(*c.tones, 0) << "naming a clip makes nothing";

    // This recipe was added without a length, so asking for the sample count has to run it; the
    // samples read next come from the same run.
    EXPECT_EQ(tone->sampleCount(), size_t(ClipBook::kSampleRate / 10));
    EXPECT_EQ(tone->samples().size(), size_t(ClipBook::kSampleRate / 10));
    EXPECT_EQ(*c.tones, 1) << "made once however often it is read";
    EXPECT_EQ(beep->samples(), tone->samples());
    EXPECT_EQ(*c.tones, 2) << "an alias is its own clip";
    EXPECT_EQ(*c.clicks, 0);

    // A clip handed out keeps its recipe when the book is gone.
    AudioClip* click = engine.assets().find<AudioClip>("click");
    ASSERT_TRUE(click);
    c.book.reset();
    // Drops the test's handles on the old book and counters; the four samples below still come
    // from the click recipe, which holds its counter itself.
    c = CountedBook{};
    EXPECT_EQ(click->sampleCount(), 4u);
}

// A one-shot says its length: it is known before anything is made, and the clip made has exactly
// that length whatever the recipe returned (with a warning when they disagree).
TEST(ClipBook, OneShotsKnowTheirLengthBeforeTheyAreMade) {
    struct Case {
        const char* name;
        double seconds;
        size_t recipeSamples;
        bool warns;
    } cases[] = {
        {"agrees", 0.5, ClipBook::kSampleRate / 2, false},
        {"longer recipe is cut", 0.25, ClipBook::kSampleRate / 2, true},
        {"shorter recipe is padded", 1.0, ClipBook::kSampleRate / 2, true},
        {"no length: nothing to make", 0.0, 100, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = std::make_shared<int>(0);
        ClipBook b;
        b.addOneShot("shot", c.seconds, [made, n = c.recipeSamples] {
            ++*made;
            return dsp::Buffer(n, 0.25);
        });
        b.alias("also", "shot");
        EXPECT_FALSE(b.loops("shot"));
        // The stated seconds alone fix the length: 0.25 s keeps half of a recipe of kSampleRate /
        // 2 samples.
        const size_t want = size_t(std::lround(c.seconds * ClipBook::kSampleRate));
        // The alias gets its own clip of the same length; the counter goes back to 0 after each
        // pass, so both names start alike.
        for (const char* name : {"shot", "also"}) {
            auto lazy = b.makeLazily(name);
            ASSERT_TRUE(lazy);
            EXPECT_EQ(lazy->sampleCount(), want);
            EXPECT_DOUBLE_EQ(lazy->length(), c.seconds);
            // Zero seconds is known empty up front, yet reading the samples below still runs the
            // recipe once, and its 100 samples against none bring the warning.
            EXPECT_EQ(lazy->knownEmpty(), want == 0);
            EXPECT_FALSE(lazy->ready());
            EXPECT_EQ(*made, 0) << "its length made nothing";
            LogCapture log;
            EXPECT_EQ(lazy->samples().size(), want);
            EXPECT_EQ(*made, 1);
            EXPECT_EQ(log.lines(), c.warns ? 1 : 0) << log.text();
            if (want > 0) {
                // The last sample tells cut from padded: 8192 is the recipe's 0.25, and 0 the
                // filler after a recipe that ended early.
                EXPECT_EQ(lazy->samples()[want - 1], c.recipeSamples >= want ? 8192 : 0);
            }
            *made = 0;
        }
        EXPECT_EQ(b.make("shot")->sampleCount(), want);
    }
}
