// No way off the map: in every level, a minute of driving flat out at each edge and a minute of
// reversing onto it leave the tractor and its trolley on the level's flat ground, inside the edge
// hills, with the drive going on. Each drive starts from the level's own approach pose for that
// edge, the trolley carried along on its hitch.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "game/GameScenes.h"

using namespace tv;
using tv::test::GameRun;

namespace {

struct EdgeCase {
    std::string scene;
    std::string side;
};

std::vector<EdgeCase> edgeCases() {
    std::vector<EdgeCase> out;
    for (const GameScene& s : kGameScenes)
        if (s.buildIndex >= kFirstLevelScene)
            for (const char* side : {"North", "South", "East", "West"}) out.push_back({std::string(s.name), side});
    return out;
}

// The dumps of one path, in the order printed.
std::vector<nlohmann::json> dumpsOf(const std::string& out, const std::string& path) {
    std::vector<nlohmann::json> found;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '{') continue;
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("path", "") == path) found.push_back(std::move(j));
    }
    return found;
}

class EdgeDrive : public testing::TestWithParam<EdgeCase> {};

}  // namespace

TEST_P(EdgeDrive, AMinuteAgainstTheEdgeKeepsTractorAndTrolleyOnTheMap) {
    const EdgeCase& c = GetParam();
    const std::string d = "Kit/Canvas/DrivePanel/";
    const bool trolley = c.scene.rfind("Trolley", 0) == 0;  // the trolley series tows one
    GameRun run(c.scene + c.side);
    const std::string carried = trolley ? " Trolley" : "";
    const std::string approach = "Bounds/Approach/" + c.side;
    const std::string watch = "dump Kit/Tractor\n" + std::string(trolley ? "dump Trolley\n" : "") +
                              "expect-active " + d.substr(0, d.size() - 1) + " true\n"
                              "expect-active Kit/Canvas/GameOver false\n";
    const std::string script =
        "wait-frames 2\n"
        "dump Ground\n"
        "tap Kit/Canvas/SelectionPanel/Start\n"
        "wait-frames 2\n"
        // Flat out in top gear at the edge.
        "place " + approach + " Kit/Tractor" + carried + "\n"
        "wait-frames 2\n"
        "tap " + d + "Gears/Gear4\n"
        "press " + d + "Forward/Race\n"
        "wait-seconds 60\n"
        "release " + d + "Forward/Race\n" + watch +
        // Backing onto it in first, the trolley first when there is one.
        "place " + approach + "Back Kit/Tractor" + carried + "\n"
        "wait-frames 2\n"
        "tap " + d + "Lever/GareForward\n"
        "wait-frames 3\n"
        "tap " + d + "Gears/Gear1\n"
        "press " + d + "Reverse/ReverseRace\n"
        "wait-seconds 60\n"
        "release " + d + "Reverse/ReverseRace\n" + watch;
    auto r = run.play(c.scene, script);
    ASSERT_EQ(r.code, 0) << r.out;

    const auto ground = dumpsOf(r.out, "Ground");
    ASSERT_EQ(ground.size(), 1u);
    const auto& terrain = ground[0]["components"]["Terrain"];
    const double gx = ground[0]["position"][0], gy = ground[0]["position"][1], gz = ground[0]["position"][2];
    const double sx = terrain["size"][0], sy = terrain["size"][1], sz = terrain["size"][2];
    const double hills = terrain["edgeHillWidth"];
    const double floor = gy + sy * double(terrain["baseHeight"]);
    std::vector<std::string> watched = {"Kit/Tractor"};
    if (trolley) watched.push_back("Trolley");
    for (const std::string& path : watched) {
        const auto dumps = dumpsOf(r.out, path);
        ASSERT_EQ(dumps.size(), 2u) << path;
        for (size_t leg = 0; leg < dumps.size(); ++leg) {
            const double x = dumps[leg]["position"][0], y = dumps[leg]["position"][1], z = dumps[leg]["position"][2];
            SCOPED_TRACE(path + (leg == 0 ? " driving" : " reversing") + " at (" + std::to_string(x) + ", " +
                         std::to_string(y) + ", " + std::to_string(z) + ")");
            // On the flat ground inside the edge hills, neither fallen nor climbed.
            EXPECT_GT(x, gx + hills);
            EXPECT_LT(x, gx + sx - hills);
            EXPECT_GT(z, gz + hills);
            EXPECT_LT(z, gz + sz - hills);
            EXPECT_GT(y, floor - 1.0);
            EXPECT_LT(y, floor + 3.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, EdgeDrive, testing::ValuesIn(edgeCases()),
                         [](const testing::TestParamInfo<EdgeCase>& i) { return i.param.scene + i.param.side; });
