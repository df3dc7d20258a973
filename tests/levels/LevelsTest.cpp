// Every level is won by the bot: it drives the reference route stored in the level file by putting
// fingers on the drive panel's buttons, in a headless game, within a limit of game time. Then the
// mission-complete panel shows, the drive panel is hidden, and "next" loads the scene the scene
// table chains to.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "GameRun.h"
#include "game/GameScenes.h"
#include "tractors/ModelTable.h"

using namespace tv;
using tv::test::GameRun;

namespace {

struct LevelCase {
    const char* scene;
    double limit;  // game seconds from the start button to the mission-complete panel
    bool field = false;  // hitch, work the field, unload, park
    bool cage = false;   // and fit cage wheels on the tyre-change pad on the way
};

// The limits leave room over the bot's own time (printed by a failing run) without letting a
// stuck or wandering drive pass.
const LevelCase kLevels[] = {
    {"Trolley1", 25}, {"Trolley2", 45}, {"Trolley3", 40}, {"Trolley4", 36}, {"Trolley5", 45},
    {"Trolley6", 55}, {"Trolley7", 50}, {"Trolley8", 55}, {"Trolley9", 55}, {"Trolley10", 90},
    // The field levels: the bot hitches, works the field through the panel, unloads and parks.
    {"Rotavator1", 160, true}, {"Rotavator2", 200, true, true}, {"Rotavator3", 190, true},
    {"Rotavator4", 170, true, true}, {"Rotavator5", 270, true, true}, {"Cultivator1", 160, true},
    {"Cultivator2", 190, true, true}, {"Cultivator3", 185, true}, {"Cultivator4", 180, true, true},
    {"Cultivator5", 270, true, true},
};

int buildIndexOf(const std::string& scene) {
    for (const GameScene& s : kGameScenes)
        if (s.name == scene) return s.buildIndex;
    return -1;
}

class LevelWin : public testing::TestWithParam<LevelCase> {};

}  // namespace

TEST_P(LevelWin, BotWinsWithinTheLimitAndNextLoadsTheChainedScene) {
    const LevelCase& c = GetParam();
    const int index = buildIndexOf(c.scene);
    ASSERT_GE(index, kFirstLevelScene) << c.scene << " is not a level of the scene table";
    const GameScene& scene = kGameScenes[size_t(index)];
    // Each level drives another model, so the selection buttons are used along the way.
    const int model = (index - kFirstLevelScene) % kModelCount;
    const std::string modelPath = "Kit/Tractor/Models/" + std::string(kModelTable[size_t(model)].modelObject);
    const std::string other = "Kit/Tractor/Models/" + std::string(kModelTable[size_t((model + 1) % kModelCount)].modelObject);
    const std::string script =
        "wait-frames 2\n"
        "expect-active Kit/Canvas/SelectionPanel true\n"
        "expect-active Kit/Canvas/DrivePanel false\n"
        "tap Kit/Canvas/SelectionPanel/Models/Model" + std::to_string(model + 1) + "\n"
        "wait-frames 1\n"
        "expect-active " + modelPath + " true\n"
        "expect-active " + other + " false\n"
        "tap Kit/Canvas/SelectionPanel/Start\n"
        "wait-frames 2\n"
        "expect-active Kit/Canvas/DrivePanel true\n"
        "bot-drive\n"
        "wait-until Kit/Canvas/MissionComplete true " + std::to_string(c.limit) + "\n"
        "expect-active Kit/Canvas/DrivePanel false\n"
        "expect-active Kit/Canvas/GameOver false\n" +
        std::string(c.field ? "dump Kit/Canvas/MissionComplete/Card/Field\n" : "") +
        // Cage wheels on: the road tyres wait in the pad's rack.
        std::string(c.cage ? "expect-active TyreChange0/Rack/TractorTyres true\n"
                             "expect-active TyreChange0/Rack/CageWheelTyres false\n" : "") +
        "tap Kit/Canvas/MissionComplete/Card/Next\n"
        "wait-frames 3\n"
        "expect-scene " + std::string(kGameScenes[size_t(scene.next)].name) + "\n";
    GameRun run(c.scene);
    auto r = run.play(c.scene, script);
    EXPECT_EQ(r.code, 0) << r.out;
    if (c.field) {
        // The end card reports the share of the field's patches worked; a real win works nearly all.
        const std::string key = "Field worked: ";
        const size_t at = r.out.find(key);
        ASSERT_NE(at, std::string::npos) << r.out;
        EXPECT_GE(std::atoi(r.out.c_str() + at + key.size()), 90) << r.out.substr(at, 40);
    }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelWin, testing::ValuesIn(kLevels),
                         [](const testing::TestParamInfo<LevelCase>& i) { return std::string(i.param.scene); });
