// The engine's pitch under the accelerator, for every name the behaviour is registered under.
#include <gtest/gtest.h>

#include "WiredFixture.h"
#include "platform/audio/AudioSource.h"
#include "tractors/ModelTable.h"
#include "tractors/TractorSound.h"

using namespace tv;
using namespace tv::test;

namespace {

// Each make call builds a new object with its own source, so engines left over from earlier rows
// keep running without disturbing the one under test.
class EngineSoundTest : public WiredTest {
protected:
    TractorSound* make(std::string_view type, float pitch) {
        GameObject* o = scene->createObject("Engine");
        auto* src = o->addComponent<AudioSource>();
        src->playOnAwake = false;
        src->pitch = pitch;
        auto* s = add<TractorSound>(o, type);
        s->sound = src;
        return s;
    }
    void frames(int n) { engine.runFrames(n, 1.0 / 60); }
};

}  // namespace

TEST_F(EngineSoundTest, PitchClimbsWhileHeldAndSinksAfterRelease) {
    struct Step {
        int frames;  // since the handler
        float pitch, tolerance;
    };
    struct Case {
        const char* what;
        float start;
        const char* handler;
        std::vector<Step> steps;
    };
    // The figures close a fixed share of the remaining gap each frame: 2% towards 1.5 while held,
    // 1% towards 0.7 after release. Held from 1.0, one frame gives 1.0 + 0.5 * 0.02 = 1.01 and
    // thirty give 1.5 - 0.5 * 0.98^30 = 1.227. The last two rows start outside that range and must
    // come back into it. The handler's first letter picks the target in the loop below.
    const Case cases[] = {
        {"held from 1.0", 1.0f, "OnRacePressed", {{1, 1.01f, 1e-5f}, {30, 1.227f, 1e-3f}, {60, 1.351f, 1e-3f}, {120, 1.456f, 1e-3f}}},
        {"released from 1.5", 1.5f, "NotRacePressed", {{1, 1.492f, 1e-5f}, {60, 1.138f, 1e-3f}, {120, 0.940f, 1e-3f}, {240, 0.772f, 1e-3f}}},
        {"held from above the top", 1.8f, "OnRacePressed", {{1, 1.794f, 1e-5f}, {200, 1.505f, 1e-2f}}},
        {"released from below the bottom", 0.5f, "NotRacePressed", {{1, 0.502f, 1e-5f}, {400, 0.696f, 1e-2f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TractorSound* s = make("TractorSound", c.start);
        frames(1);  // started, idle: before any press nothing moves
        EXPECT_EQ(s->sound->pitch, c.start);
        call(*s, c.handler);
        int done = 0;
        float last = c.start;
        // Frame counts run from the press and done carries over, so steps 1, 30, 60 run 1, 29 and
        // 30 frames; the counts must rise within a row.
        for (const Step& st : c.steps) {
            for (; done < st.frames; ++done) {
                frames(1);
                // Never past the target, always towards it.
                const float target = c.handler[0] == 'O' ? TractorSound::kHigh : TractorSound::kLow;
                // The small allowance admits a frame in which the float pitch no longer moves.
                EXPECT_LT(std::abs(s->sound->pitch - target), std::abs(last - target) + 1e-7f);
                EXPECT_EQ(s->sound->pitch > target, c.start > target);
                last = s->sound->pitch;
            }
            EXPECT_NEAR(s->sound->pitch, st.pitch, st.tolerance) << "after " << st.frames << " frames";
        }
    }
}

TEST_F(EngineSoundTest, EveryModelNameIsTheSameBehaviour) {
    std::vector<std::string> names{"TractorSound"};
    for (const TractorModel& m : kModelTable) names.emplace_back(m.soundClass);
    // The plain name plus one sound class for each of the 18 models.
    ASSERT_EQ(names.size(), 19u);
    for (const std::string& n : names) {
        SCOPED_TRACE(n);
        TractorSound* s = make(n, 1.0f);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->type()->name, n);
        frames(1);
        call(*s, "OnRacePressed");
        EXPECT_TRUE(s->_pitch);
        EXPECT_FALSE(s->_pitchdown);
        frames(1);
        // One held frame from 1.0 gives the same 1.01 as in the pitch table above.
        EXPECT_FLOAT_EQ(s->sound->pitch, 1.01f);
        call(*s, "NotRacePressed");
        EXPECT_FALSE(s->_pitch);
        EXPECT_TRUE(s->_pitchdown);
    }
}
