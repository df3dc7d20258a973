// RECOVER on the drive panel, pressed as a player would when the tractor lies on its side: the
// tractor and what is coupled to it come back upright on the ground it last drove, and the level
// can still be won; what is not coupled stays where it is.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"

using tv::test::GameRun;

namespace {

struct Pose {
    double x = 0, y = 0, z = 0;
    double pitch = 0, roll = 0;  // degrees, -180 ... 180
};

double signedAngle(double a) { return a > 180 ? a - 360 : a; }

// Every dump of `path`, in the order printed.
std::vector<Pose> poses(const std::string& out, const std::string& path) {
    std::vector<Pose> found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '{') continue;
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || j.value("path", "") != path) continue;
        found.push_back({j["position"][0], j["position"][1], j["position"][2], signedAngle(j["rotation"][0]),
                         signedAngle(j["rotation"][2])});
    }
    return found;
}

bool upright(const Pose& p) { return std::abs(p.pitch) < 15 && std::abs(p.roll) < 15; }

double flat(const Pose& a, const Pose& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The tractor laid on its side where it stands, trolley and all: its axle's pose is the tractor's
// turned a quarter about its length.
const char* kTipOver = "place Kit/Tractor/Models/swaraja744/Body/Axle Kit/Tractor Trolley\n";

const char* kStart =
    "wait-frames 2\n"
    "tap Kit/Canvas/SelectionPanel/Start\n"
    "wait-frames 2\n";

}  // namespace

TEST(Recover, AnOverturnedTractorAndItsTrolleyComeBackUprightBehindAndTheLevelCanBeWon) {
    const std::string script = std::string(kStart) +
        "bot-drive\n"
        "wait-seconds 6\n"
        "bot-stop\n"
        "wait-seconds 2\n"
        "dump Kit/Tractor\n" + kTipOver +
        "wait-seconds 1\n"
        "dump Kit/Tractor\n"
        "tap Kit/Canvas/DrivePanel/Top/Recover\n"
        "wait-seconds 2\n"
        "dump Kit/Tractor\n"
        "dump Trolley\n"
        "expect-active Kit/Canvas/GameOver false\n"
        "expect-active Kit/Canvas/DrivePanel true\n"
        "bot-drive\n"
        "wait-until Kit/Canvas/MissionComplete true 60\n"
        "wait-frames 2\n"
        "expect-active Kit/Canvas/GameOver false\n";
    GameRun run("recover_trolley");
    auto r = run.play("Trolley1", script);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<Pose> t = poses(r.out, "Kit/Tractor");
    const std::vector<Pose> trolley = poses(r.out, "Trolley");
    ASSERT_EQ(t.size(), 3u) << r.out;
    ASSERT_EQ(trolley.size(), 1u) << r.out;
    EXPECT_TRUE(upright(t[0])) << "driving along";
    EXPECT_GT(std::abs(t[1].roll), 60) << "on its side";
    EXPECT_TRUE(upright(t[2])) << "back on its wheels: pitch " << t[2].pitch << ", roll " << t[2].roll;
    // Back along the road it came by (northwards from z -30): behind where it went over, on the road.
    EXPECT_LT(t[2].z, t[0].z - 5.0);
    EXPECT_GT(t[2].z, t[0].z - 20.0);
    EXPECT_LT(std::abs(t[2].x), 3.0);
    EXPECT_LT(t[2].y, 1.0) << "standing on the ground, not dropped from a height";
    // The trolley came along, upright and still on the hitch behind the tractor.
    EXPECT_TRUE(upright(trolley[0]));
    EXPECT_LT(trolley[0].z, t[2].z);
    EXPECT_LT(flat(trolley[0], t[2]), 7.0);
}

// The implement standing in the field is not the tractor's until hitched: RECOVER leaves it alone;
// hitched, it comes back with the tractor, still on the hitch.
TEST(Recover, AnImplementComesBackOnlyOnceHitched) {
    const std::string hyd = "Kit/Canvas/DrivePanel/Implement/Hydraulics";
    const std::string script = std::string(kStart) +
        "dump Rotavator/Body\n"
        "tap Kit/Canvas/DrivePanel/Top/Recover\n"
        "wait-seconds 1\n"
        "dump Rotavator/Body\n"
        "bot-drive\n"
        "wait-until " + hyd + " true 60\n"
        "wait-seconds 6\n"
        "bot-stop\n"
        "wait-seconds 1\n"
        "dump Kit/Tractor\n"
        "dump Kit/Tractor/Body\n"
        "tap Kit/Canvas/DrivePanel/Top/Recover\n"
        "wait-seconds 2\n"
        "dump Kit/Tractor\n"
        "dump Kit/Tractor/Body\n"
        "expect-active Kit/Canvas/GameOver false\n";
    GameRun run("recover_implement");
    auto r = run.play("Rotavator1", script);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<Pose> standing = poses(r.out, "Rotavator/Body");
    ASSERT_EQ(standing.size(), 2u) << r.out;
    EXPECT_LT(flat(standing[0], standing[1]), 0.05) << "not hitched: not moved";
    const std::vector<Pose> t = poses(r.out, "Kit/Tractor");
    const std::vector<Pose> hitched = poses(r.out, "Kit/Tractor/Body");
    ASSERT_EQ(t.size(), 2u) << r.out;
    ASSERT_EQ(hitched.size(), 2u) << r.out;
    EXPECT_GT(flat(t[0], t[1]), 2.0) << "back along the trail since the hitch";
    EXPECT_TRUE(upright(t[1]));
    EXPECT_TRUE(upright(hitched[1]));
    // As far behind the tractor as before: it came with it, on the hitch.
    EXPECT_NEAR(flat(hitched[1], t[1]), flat(hitched[0], t[0]), 0.5);
}

// Adverts come with START and the end panel only: with adverts on, RECOVER shows none.
TEST(Recover, APressShowsNoAdvert) {
    const std::string script =
        "wait-frames 40\n"
        "tap Kit/Canvas/SelectionPanel/Start\n"
        "wait-frames 2\n"
        "close-ad\n"
        "wait-frames 40\n"
        "tap Kit/Canvas/DrivePanel/Top/Recover\n"
        "wait-frames 2\n"
        "close-ad\n";
    GameRun run("recover_advert");
    auto r = run.play("Trolley1", script, "--ads fill");
    EXPECT_NE(r.code, 0);
    // The START advert closed (line 4); only the one after RECOVER was missing.
    EXPECT_NE(r.out.find("script line 8: no advert is showing"), std::string::npos) << r.out;
}

// The map's driving screen has it too, for the garage's tractor brought in at wake.
TEST(Recover, OnTheMapTheCopyFromTheGarageGoesBackAlongItsTrail) {
    const std::string script =
        "wait-frames 2\n"
        "bot-drive Tasks/Task1/Route\n"
        "wait-seconds 14\n"
        "bot-stop\n"
        "wait-seconds 2\n"
        "dump Tractor744\n"
        "tap Canvas/DriveScreen/Recover\n"
        "wait-seconds 2\n"
        "dump Tractor744\n";
    GameRun run("recover_map");
    auto r = run.play("MainLevel", script);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<Pose> t = poses(r.out, "Tractor744");
    ASSERT_EQ(t.size(), 2u) << r.out;
    EXPECT_GT(t[0].z, 20.0) << "the bot drove up the main road";
    EXPECT_GT(flat(t[0], t[1]), 5.0);
    EXPECT_LT(flat(t[0], t[1]), 20.0);
    EXPECT_TRUE(upright(t[1]));
}
