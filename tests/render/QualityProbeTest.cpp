/*
 * Drives QualityProbe with made-up frame times instead of a real renderer, and checks the level it
 * settles on out of six. Control runs in a loop: the probe names a level, the test works out what
 * a frame at that level would cost, and frame() takes that time and returns the level to draw
 * next, until done() is true. The last test leaves measuring aside and checks how a chosen level
 * is kept in a settings file between runs.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <unistd.h>

#include "platform/app/QualityProbe.h"

using namespace tv;

namespace {

// Feeds frames whose time depends on the level drawn until the probe settles.
int settle(int start, const std::function<double(int)>& msAtLevel, int* framesUsed = nullptr) {
    // Six levels, 0 to 5, with no shadow list, so the plain margin is the one under test.
    QualityProbe p(start, 6);
    int level = p.level(), n = 0;
    // The cap turns a probe that never settles into a result of -1, which no case expects, rather
    // than a hang.
    while (!p.done() && n < 10000) {
        level = p.frame(msAtLevel(level));
        ++n;
    }
    if (framesUsed) *framesUsed = n;
    return p.done() ? level : -1;
}

}  // namespace

TEST(QualityProbe, PicksTheHighestLevelThatHoldsSixtyFramesWithAMargin) {
    const double budget = QualityProbe::kBudgetMs;
    // Times are mostly shares of the budget. In the climbing case level 3 takes 0.3 of it, which
    // leaves room to try 4, and 4 leaves room to try 5; 5 takes 30 ms and misses, so 4 is kept.
    struct Case {
        const char* machine;
        std::function<double(int)> ms;
        int expected;
    } cases[] = {
        {"software rasteriser: only the lowest holds", [](int l) { return 10.0 + 8.0 * l; }, 0},
        {"nothing holds: the lowest there is", [](int) { return 40.0; }, 0},
        {"mid machine: the default is too slow, one below holds", [](int l) { return l >= 3 ? 20.0 : 9.0; }, 2},
        {"the default holds, but not with room for the next", [=](int l) { return l >= 4 ? budget : budget * 0.6; }, 3},
        {"fast machine: climbs while each level leaves room", [=](int l) { return budget * 0.05 * (l + 1); }, 5},
        {"climbs once, the next misses: back to the one that held", [=](int l) { return l >= 5 ? 30.0 : budget * 0.3; }, 4},
        {"just at the margin still holds", [=](int l) { return l == 3 ? budget * QualityProbe::kHoldShare : 30.0; }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        int frames = 0;
        EXPECT_EQ(settle(3, c.ms, &frames), c.expected);
        // A short measurement: a handful of rounds of warm-up and samples at most.
        EXPECT_LE(frames, 6 * (QualityProbe::kWarmupFrames + QualityProbe::kSampleFrames));
    }
}

// Shadows cost a level in play far more than the menu the probe measures, so a level that draws
// them must leave the wider margin to be kept.
TEST(QualityProbe, AShadowedLevelHoldsOnlyWithTheWiderMargin) {
    const double budget = QualityProbe::kBudgetMs;
    // Indexed by level: 3 and up draw shadows. The same 0.75 of the budget therefore fails at
    // level 3 in the first case and holds at level 2 in the last.
    const std::vector<bool> shadowed = {false, false, false, true, true, true};
    struct Case {
        const char* machine;
        int start;
        std::function<double(int)> ms;
        int expected;
    } cases[] = {
        {"shadows within the menu's margin but not the wider one: down to the first without", 3,
         [=](int l) { return l >= 3 ? budget * 0.75 : budget * 0.5; }, 2},
        {"shadows just at the wider margin hold", 3,
         [=](int l) { return l >= 4 ? 30.0 : l == 3 ? budget * QualityProbe::kShadowHoldShare : 5.0; }, 3},
        {"a fast machine still climbs through the shadowed levels", 3, [=](int l) { return budget * 0.05 * (l + 1); }, 5},
        {"climbing into a shadowed level that misses the wider margin: back to the one that held", 2,
         [=](int l) { return l >= 3 ? budget * 0.7 : budget * 0.3; }, 2},
        {"levels without shadows keep the menu's margin", 2, [=](int l) { return l >= 3 ? 30.0 : budget * 0.75; }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.machine);
        QualityProbe p(c.start, 6, shadowed);
        int level = p.level(), n = 0;
        while (!p.done() && n < 10000) {
            level = p.frame(c.ms(level));
            ++n;
        }
        EXPECT_TRUE(p.done());
        EXPECT_EQ(level, c.expected);
    }
}

TEST(QualityProbe, AFewSlowFramesDoNotDecide) {
    // Shader compiles and target reallocations make the first frames after a change slow.
    QualityProbe p(3, 6);
    int level = 3;
    for (int f = 0; !p.done(); ++f) {
        // After the warm-up one frame in five still takes 200 ms. A plain mean would be about (200
        // + 4 * 8) / 5 = 46 ms and push the level down, so staying at 3 shows that stray hitches
        // do not count that way.
        const bool hitch = f < QualityProbe::kWarmupFrames || f % 5 == 0;
        level = p.frame(hitch ? 200.0 : 8.0);
    }
    EXPECT_EQ(level, 3);
}

TEST(QualityProbe, StoredLevelRoundTripsAndNonsenseIsIgnored) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const std::string dir = (std::filesystem::temp_directory_path() / ("tv-qprobe-" + std::to_string(getpid()))).string();
    std::filesystem::remove_all(dir);
    EXPECT_EQ(QualityProbe::readStored(dir, 6), -1);
    EXPECT_EQ(QualityProbe::readStored("", 6), -1);
    // The directory was removed above, so writing has to create it as well.
    ASSERT_TRUE(QualityProbe::writeStored(dir, 2));
    EXPECT_EQ(QualityProbe::readStored(dir, 6), 2);
    EXPECT_FALSE(std::filesystem::exists(QualityProbe::settingsPath(dir) + ".tmp"));
    for (const char* text : {"quality 9\n", "quality -1\n", "quality\n", "", "colour 3\n", "quality two\n"}) {
        SCOPED_TRACE(text);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // it is read back.
        std::ofstream(QualityProbe::settingsPath(dir), std::ios::trunc) << text;
        EXPECT_EQ(QualityProbe::readStored(dir, 6), -1);
    }
    std::ofstream(QualityProbe::settingsPath(dir), std::ios::trunc) << "# kept by the engine\nquality 4\n";
    EXPECT_EQ(QualityProbe::readStored(dir, 6), 4);
    std::filesystem::remove_all(dir);
}
