// A level's tractor through its drive panel: the engine note follows the pedal, the horn button
// sounds the horn then the air brake and shows its rings, the hand throttle pulls with its own
// torque under its cap, and each shipped trolley's wheels get what their owner writes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"

using tv::test::GameRun;
using Json = nlohmann::json;

namespace {

// Every "dump" line of the run, in order, for `path`.
std::vector<Json> dumps(const std::string& out, const std::string& path) {
    std::vector<Json> found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '{') continue;
        auto j = Json::parse(line, nullptr, false);
        if (!j.is_discarded() && j.value("path", "") == path) found.push_back(j);
    }
    return found;
}

const std::string kStart =
    "wait-frames 2\n"
    "tap Kit/Canvas/SelectionPanel/Start\n"
    "wait-frames 5\n";
const std::string kPanel = "Kit/Canvas/DrivePanel/";

}  // namespace

TEST(TractorVoice, EngineNoteFollowsThePedalAndTheHornSoundsThenLetsTheAirOut) {
    const std::string model = "Kit/Tractor/Models/swaraja744";
    const std::string script = kStart +
        "dump " + model + "\n"
        "press " + kPanel + "Forward/Race\n"
        "wait-seconds 1.5\n"
        "dump " + model + "\n"
        "release " + kPanel + "Forward/Race\n"
        "wait-seconds 2\n"
        "dump " + model + "\n"
        "press " + kPanel + "Horn\n"
        "wait-frames 2\n"
        "expect-active " + kPanel + "HornBlast true\n"
        "dump Kit/Tractor/HornSource\n"
        "release " + kPanel + "Horn\n"
        "wait-frames 2\n"
        "expect-active " + kPanel + "HornBlast false\n"
        "dump Kit/Tractor/HornSource\n";
    GameRun run("voice");
    auto r = run.play("Trolley1", script);
    ASSERT_EQ(r.code, 0) << r.out;
    auto engine = dumps(r.out, model);
    ASSERT_EQ(engine.size(), 3u) << r.out;
    const float idle = engine[0]["components"]["AudioSource"]["pitch"];
    const float held = engine[1]["components"]["AudioSource"]["pitch"];
    const float released = engine[2]["components"]["AudioSource"]["pitch"];
    EXPECT_GT(held, idle + 0.25f);
    EXPECT_LT(held, 1.5f);
    EXPECT_LT(released, held - 0.1f);
    EXPECT_GT(released, 0.7f);
    EXPECT_EQ(engine[1]["components"]["Swaraja744"]["_pitch"], true);
    EXPECT_EQ(engine[2]["components"]["Swaraja744"]["_pitchdown"], true);
    auto horn = dumps(r.out, "Kit/Tractor/HornSource");
    ASSERT_EQ(horn.size(), 2u);
    EXPECT_EQ(horn[0]["components"]["AudioSource"]["clip"], "horn1");
    EXPECT_EQ(horn[1]["components"]["AudioSource"]["clip"], "airbrake");
}

// In fourth gear the pedal's pull is the gear's 1500 N·m; the hand throttle, written after the
// gears, gives its own pull below 5 km/h and leaves the gear's above it.
TEST(TractorVoice, HandThrottlePullsWithItsOwnTorqueBelowItsCap) {
    const std::string wheel = "Kit/Tractor/Wheels/BLWC";
    const std::string script = kStart +
        "tap " + kPanel + "Gears/Gear4\n"
        "press " + kPanel + "HandThrottle/HandRaceForward\n"
        "wait-seconds 0.5\n"
        "dump " + wheel + "\n"
        "dump Kit/Tractor\n";
    GameRun run("hand");
    auto r = run.play("Trolley1", script);
    ASSERT_EQ(r.code, 0) << r.out;
    auto w = dumps(r.out, wheel);
    auto t = dumps(r.out, "Kit/Tractor");
    ASSERT_EQ(w.size(), 1u);
    ASSERT_EQ(t.size(), 1u);
    const float speed = t[0]["components"]["HandRace"]["currentSpeed"];
    ASSERT_LT(speed, 5.f);
    EXPECT_NEAR(float(w[0]["components"]["WheelCollider"]["motorTorque"]), 0.5f * 2600, 1.f);
    EXPECT_EQ(t[0]["components"]["HandRace"]["enabled"], true);
}

TEST(TractorVoice, ShippedTrolleysWheelsFollowTheirOwner) {
    struct Case {
        const char* level;
        float released, held;
    };
    const Case cases[] = {{"Trolley1", 0, 250}, {"Trolley2", 20, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        const std::string script = kStart +
            "dump Trolley/TLWC\n"
            "press " + kPanel + "Forward/Race\n"
            "wait-seconds 1.5\n"
            "dump Trolley/TLWC\n";
        GameRun run(std::string("trolley_") + c.level);
        auto r = run.play(c.level, script);
        ASSERT_EQ(r.code, 0) << r.out;
        auto w = dumps(r.out, "Trolley/TLWC");
        ASSERT_EQ(w.size(), 2u);
        EXPECT_EQ(float(w[0]["components"]["WheelCollider"]["motorTorque"]), c.released);
        EXPECT_EQ(float(w[1]["components"]["WheelCollider"]["motorTorque"]), c.held);
    }
}
