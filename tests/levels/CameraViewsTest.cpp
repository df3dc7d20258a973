// The views a player turns with a finger: the trolley's orbit in the camera button's cycle, and the
// tractor on the selection screen. Only drags that start on the open picture turn them.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <regex>
#include <vector>

#include "GameRun.h"

using tv::test::GameRun;

namespace {

using Pos = std::array<double, 3>;

// Every dumped position, in the order printed (the first of each dump is the object's own).
std::vector<Pos> dumpedPositions(const std::string& out) {
    std::vector<Pos> p;
    const std::regex pos(R"re("position":\[([-0-9.e+]+),([-0-9.e+]+),([-0-9.e+]+)\])re");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), pos); it != std::sregex_iterator(); ++it)
        p.push_back({std::stod((*it)[1].str()), std::stod((*it)[2].str()), std::stod((*it)[3].str())});
    return p;
}

double apart(const Pos& a, const Pos& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

const char* kCam = "Kit/Canvas/DrivePanel/Top/Camera/";
const char* kTrolleyCam = "Kit/Cameras/TrolleyPivot/TralleyCamera";

// A finger from (x0, y) to (x1, y) in steps, bottom-left origin on the 1280 x 720 headless screen.
std::string drag(int id, int x0, int x1, int y) {
    std::string s = "touch-down " + std::to_string(id) + " " + std::to_string(x0) + " " + std::to_string(y) +
                    "\nwait-frames 1\n";
    for (int i = 1; i <= 4; ++i)
        s += "touch-move " + std::to_string(id) + " " + std::to_string(x0 + (x1 - x0) * i / 4) + " " +
             std::to_string(y) + "\nwait-frames 1\n";
    return s + "touch-up " + std::to_string(id) + " " + std::to_string(x1) + " " + std::to_string(y) +
           "\nwait-frames 1\n";
}

}  // namespace

TEST(CameraViews, TheTrolleysOrbitFollowsTheTractorsInTheCameraCycleAndTurnsOnlyFromTheOpenView) {
    GameRun run("trolleyorbit");
    const std::string c(kCam);
    auto r = run.play("Trolley1",
                      "wait-frames 2\ntap Kit/Canvas/SelectionPanel/Start\nwait-frames 2\n"
                      "tap " + c + "FollowCam\nwait-frames 1\ntap " + c + "DriverCam\nwait-frames 1\n"
                      "expect-active Kit/Cameras/OrbitPivot/Camera-4-Orbit true\n"
                      "tap " + c + "OrbitCam\nwait-frames 1\n"
                      "expect-active " + kTrolleyCam + " true\n"
                      "expect-active Kit/Cameras/OrbitPivot/Camera-4-Orbit false\n"
                      "expect-active " + c + "TrolleyCam true\n"
                      "expect-active Kit/Canvas/DrivePanel/OrbitLeft true\n"
                      "wait-frames 5\n"
                      "dump " + kTrolleyCam + "\ndump Trolley\n"
                      // A thumb that goes down on the GO pedal and slides off it turns nothing.
                      + drag(1, 1185, 700, 150) +
                      "dump " + kTrolleyCam + "\ndump Trolley\n"
                      // A finger on the open picture swings the view round the trolley.
                      + drag(2, 500, 760, 420) + "wait-frames 10\n"
                      "dump " + kTrolleyCam + "\n"
                      "dump Trolley\n"
                      "tap " + c + "TrolleyCam\nwait-frames 1\n"
                      "expect-active Kit/Cameras/FollowCamera true\n"
                      "expect-active " + kTrolleyCam + " false\n"
                      "expect-active Kit/Canvas/DrivePanel/OrbitLeft false\n");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<Pos> p = dumpedPositions(r.out);
    ASSERT_GE(p.size(), 6u) << r.out;
    // Seen from the trolley, which the pedal may have nudged.
    auto offset = [](const Pos& cam, const Pos& t) { return Pos{cam[0] - t[0], cam[1] - t[1], cam[2] - t[2]}; };
    const Pos before = offset(p[0], p[1]), afterPedal = offset(p[2], p[3]), turned = offset(p[4], p[5]);
    const Pos trolley = p[5];
    EXPECT_LT(apart(before, afterPedal), 0.05) << "the pedal drag left the view alone";
    EXPECT_GT(apart(afterPedal, turned), 1.0) << "the open-view drag turned it";
    const Pos at = p[4];
    // It circles the trolley at the orbit's distance (14 m, raised 1 m), not the tractor.
    EXPECT_NEAR(apart(at, {trolley[0], trolley[1] + 1.0, trolley[2]}), 14.0, 0.5);
}

TEST(CameraViews, TheSelectionScreenTurnsRoundTheTractorUnderAFingerButNotFromATile) {
    GameRun run("showcase");
    const std::string cam = "Kit/Canvas/SelectionPanel/ShowcaseCamera";
    auto r = run.play("Trolley1", "wait-frames 2\ndump " + cam + "\n"
                                  // Down on a model tile and across the picture: the tile's, not a turn.
                                  + drag(1, 60, 700, 110) + "dump " + cam + "\n" +
                                  drag(2, 900, 600, 520) + "dump " + cam + "\n" +
                                  "dump Kit/Canvas/SelectionPanel/ShowcaseAim\n");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<Pos> p = dumpedPositions(r.out);
    ASSERT_GE(p.size(), 4u) << r.out;
    EXPECT_LT(apart(p[0], p[1]), 1e-3) << "a drag from a tile turns nothing";
    EXPECT_GT(apart(p[1], p[2]), 1.0) << "a drag on the picture turns the view";
    EXPECT_NEAR(apart(p[2], p[3]), 10.0, 1e-2) << "it keeps 10 m from what it circles";
    EXPECT_NEAR(apart(p[0], p[3]), 10.0, 1e-2) << "and stood there before, so the first touch does not jump";
}
