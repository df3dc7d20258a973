// The vehicle controller's rig, played as a person would: the steering choice on the home menu's
// first run, then the yard, where the bot drives the lap and backs up the last stretch through the
// driving screen of the chosen layout (a finger on the wheel, the arrow buttons, or tilt).
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "GameRun.h"

using tv::test::GameRun;

namespace {

struct Layout {
    const char* choice;  // button on the choice page
    int stored;
    const char* shownGroup;   // empty: neither group
    const char* hiddenGroup;
};

const Layout kLayouts[] = {
    {"Wheel", 0, "SteeringWheel", "ArrowKeys"},
    {"Arrows", 1, "ArrowKeys", "SteeringWheel"},
    {"Tilt", 3, "", ""},
};

// The last "dump" line for `path` in the run's output.
nlohmann::json lastDump(const std::string& out, const std::string& path) {
    nlohmann::json found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '{') continue;
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("path", "") == path) found = j;
    }
    return found;
}

class YardDrive : public testing::TestWithParam<Layout> {};

}  // namespace

TEST_P(YardDrive, ChoiceOnFirstRunThenTheBotDrivesTheLapAndBacksUp) {
    const Layout& l = GetParam();
    const std::string screen = "Canvas/DriveScreen/";
    std::string script =
        "wait-frames 2\n"
        "expect-active Canvas/ControlChoice true\n"
        // Nothing chosen yet, so nothing is marked (the wheel is only the default).
        "expect-active Canvas/ControlChoice/Wheel/Chosen false\n"
        "tap Canvas/ControlChoice/" + std::string(l.choice) + "\n"
        "wait-frames 2\n"
        "expect-active Canvas/ControlChoice false\n"
        "expect-key Controll " + std::to_string(l.stored) + "\n"
        "expect-key ControlType " + std::to_string(l.stored) + "\n"
        "load-scene DriveYard\n"
        "wait-frames 3\n";
    if (*l.shownGroup) {
        script += "expect-active " + screen + l.shownGroup + " true\n";
        script += "expect-active " + screen + l.hiddenGroup + " false\n";
        script += "expect-active " + screen + "TiltHint false\n";
    } else {
        script += "expect-active " + screen + "SteeringWheel false\nexpect-active " + screen + "ArrowKeys false\n";
        // Nothing to touch: the screen says to tilt instead.
        script += "expect-active " + screen + "TiltHint true\n";
    }
    // The horn while standing: its rings show while held, the air brake follows on release.
    script +=
        "press " + screen + "Horn\n"
        "wait-frames 2\n"
        "expect-active " + screen + "HornBlast true\n"
        "dump ControllerTractor/HornSource\n"
        "release " + screen + "Horn\n"
        "wait-frames 2\n"
        "expect-active " + screen + "HornBlast false\n"
        "dump ControllerTractor/HornSource\n";
    script +=
        "bot-drive Bot\n"
        "wait-bot 90\n"
        "dump ControllerTractor\n"
        // Back at home the choice is not asked again.
        "load-scene Home\n"
        "wait-frames 2\n"
        "expect-active Canvas/ControlChoice false\n"
        // STEERING opens it again with the layout in use marked, and BACK leaves it as it is.
        "tap Canvas/Steering\n"
        "wait-frames 1\n"
        "expect-active Canvas/ControlChoice true\n";
    for (const Layout& other : kLayouts)
        script += "expect-active Canvas/ControlChoice/" + std::string(other.choice) + "/Chosen " +
                  (other.stored == l.stored ? "true" : "false") + "\n";
    script +=
        "tap Canvas/ControlChoice/Back\n"
        "wait-frames 1\n"
        "expect-active Canvas/ControlChoice false\n"
        "expect-key Controll " + std::to_string(l.stored) + "\n";
    GameRun run(std::string("yard_") + l.choice);
    auto r = run.play("Home", script);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("\"clip\":\"horn1\""), std::string::npos);
    EXPECT_EQ(lastDump(r.out, "ControllerTractor/HornSource")["components"]["AudioSource"]["clip"], "airbrake");
    const auto tractor = lastDump(r.out, "ControllerTractor");
    ASSERT_TRUE(tractor.contains("position")) << r.out;
    const float x = tractor["position"][0], z = tractor["position"][2], heading = tractor["rotation"][1];
    // The last leg backs up northwards to (12, 26): the tractor ends there facing roughly south.
    EXPECT_LT(std::hypot(x - 12.f, z - 26.f), 4.f) << r.out;
    EXPECT_GT(heading, 110.f);
    EXPECT_LT(heading, 250.f);
}

INSTANTIATE_TEST_SUITE_P(Layouts, YardDrive, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<Layout>& i) { return std::string(i.param.choice); });

// On a desktop the tilt layout leans with the A and D keys; the front wheels follow, smoothed.
TEST(YardKeys, TiltLayoutLeansWithTheSteeringKeys) {
    const std::string script =
        "wait-frames 2\n"
        "tap Canvas/ControlChoice/Tilt\n"
        "load-scene DriveYard\n"
        "wait-frames 3\n"
        "dump ControllerTractor/Wheels/FLWC\n"
        "key-down D\n"
        "wait-frames 2\n"
        "dump ControllerTractor/Wheels/FLWC\n"
        "wait-seconds 1.5\n"
        "dump ControllerTractor/Wheels/FLWC\n"
        "key-up D\n"
        "key-down A\n"
        "wait-seconds 2\n"
        "dump ControllerTractor/Wheels/FLWC\n"
        "key-up A\n";
    GameRun run("yard_keys");
    auto r = run.play("Home", script);
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<float> angles;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '{') continue;
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("path", "") == "ControllerTractor/Wheels/FLWC")
            angles.push_back(j["components"]["WheelCollider"]["steerAngle"]);
    }
    ASSERT_EQ(angles.size(), 4u) << r.out;
    EXPECT_EQ(angles[0], 0);
    EXPECT_GT(angles[1], 0);
    EXPECT_LT(angles[1], 20);  // eased in, not a jump
    EXPECT_GT(angles[2], 35);  // full lock standing still is 43
    EXPECT_LT(angles[3], -35);
}
