// What a player expects around the driving itself: pausing, adverts that answer only their own
// buttons and keys, and leaving a level only when asked to.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"

using tv::test::GameRun;

namespace {

const char* kStart =
    "wait-frames 2\n"
    "tap Kit/Canvas/SelectionPanel/Start\n"
    "wait-frames 2\n";

// Adverts take a moment to load: START once they have.
const char* kStartWithAdverts =
    "wait-frames 40\n"
    "tap Kit/Canvas/SelectionPanel/Start\n"
    "wait-frames 2\n";

// The z of every dumped position, in the order printed.
std::vector<double> dumpedZ(const std::string& out) {
    std::vector<double> z;
    const std::regex pos(R"re("position":\[([-0-9.e+]+),([-0-9.e+]+),([-0-9.e+]+)\])re");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), pos); it != std::sregex_iterator(); ++it)
        z.push_back(std::stod((*it)[3].str()));
    return z;
}

}  // namespace

TEST(Comfort, LosingFocusPausesTheDriveUntilResumed) {
    GameRun run("focus");
    auto r = run.play("Trolley1", std::string(kStart) +
                                      "press Kit/Canvas/DrivePanel/Forward/Race\n"
                                      "wait-seconds 3\n"
                                      "focus-lost\n"
                                      "wait-frames 1\n"
                                      "expect-active Kit/Canvas/PausePanel true\n"
                                      "dump Kit/Tractor\n"
                                      "wait-frames 60\n"
                                      "dump Kit/Tractor\n"
                                      "tap Kit/Canvas/PausePanel/Card/Resume\n"
                                      "wait-frames 1\n"
                                      "expect-active Kit/Canvas/PausePanel false\n"
                                      "wait-seconds 2\n"
                                      "dump Kit/Tractor\n");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<double> z = dumpedZ(r.out);
    ASSERT_EQ(z.size(), 3u) << r.out;
    EXPECT_EQ(z[0], z[1]) << "three seconds of frames while paused move nothing";
    EXPECT_GT(z[2], z[1] + 0.5) << "driving on after resuming";
}

TEST(Comfort, PauseButtonHelpAndHomeQuestionStopTheGameAndHomeLeavesOnlyWhenConfirmed) {
    GameRun run("pause");
    auto r = run.play("Trolley1", std::string(kStart) +
                                      // HOME asks first; STAY goes straight back to driving.
                                      "tap Kit/Canvas/DrivePanel/Top/Home\n"
                                      "wait-frames 2\n"
                                      "expect-scene Trolley1\n"
                                      "expect-active Kit/Canvas/ConfirmHome true\n"
                                      "tap Kit/Canvas/ConfirmHome/Card/No\n"
                                      "wait-frames 1\n"
                                      "expect-active Kit/Canvas/ConfirmHome false\n"
                                      "expect-active Kit/Canvas/PausePanel false\n"
                                      // Escape is the HOME key: it asks too, and Escape again means stay.
                                      "key-down Escape\nwait-frames 1\nkey-up Escape\nwait-frames 1\n"
                                      "expect-active Kit/Canvas/ConfirmHome true\n"
                                      "key-down Escape\nwait-frames 1\nkey-up Escape\nwait-frames 1\n"
                                      "expect-active Kit/Canvas/ConfirmHome false\n"
                                      "expect-scene Trolley1\n"
                                      // The pause menu's settings and back.
                                      "tap Kit/Canvas/DrivePanel/Top/Pause\n"
                                      "wait-frames 1\n"
                                      "tap Kit/Canvas/PausePanel/Card/Settings\n"
                                      "wait-frames 1\n"
                                      "expect-active Kit/Canvas/SettingsPanel true\n"
                                      "tap Kit/Canvas/SettingsPanel/Card/Toggles/Fog\n"
                                      "wait-frames 1\n"
                                      "expect-key Fog 3\n"
                                      "tap Kit/Canvas/SettingsPanel/Card/Back\n"
                                      "wait-frames 1\n"
                                      "expect-active Kit/Canvas/PausePanel true\n"
                                      // HOME from the pause menu, confirmed.
                                      "tap Kit/Canvas/PausePanel/Card/Home\n"
                                      "wait-frames 1\n"
                                      "tap Kit/Canvas/ConfirmHome/Card/Yes\n"
                                      "wait-frames 3\n"
                                      "expect-scene Home\n");
    EXPECT_EQ(r.code, 0) << r.out;
}

TEST(Comfort, EscapeOnAnAdvertOnlyClosesIt) {
    GameRun run("escape-ad");
    // START shows an advert: closing it leaves the level running underneath.
    auto shown = run.play("Trolley1", std::string(kStartWithAdverts) + "close-ad\n", "--ads fill");
    ASSERT_EQ(shown.code, 0) << "an advert must be up after START for this test to mean anything\n" << shown.out;
    auto r = run.play("Trolley1", std::string(kStartWithAdverts) +
                                      "key-down Escape\nwait-frames 1\nkey-up Escape\nwait-frames 3\n"
                                      "expect-scene Trolley1\n"
                                      "expect-active Kit/Canvas/ConfirmHome false\n"
                                      "expect-active Kit/Canvas/DrivePanel true\n",
                      "--ads fill");
    EXPECT_EQ(r.code, 0) << r.out;
}

TEST(Comfort, RetryAfterACrashShowsNoAdvertButNextDoes) {
    GameRun run("retry-ad");
    const std::string crash = std::string(kStartWithAdverts) +
                              "close-ad\n"
                              "bot-drive CrashRoute\n"
                              "wait-until Kit/Canvas/GameOver true 20\n";
    auto retry = run.play("Trolley1", crash +
                                          "tap Kit/Canvas/GameOver/Card/Retry\n"
                                          "wait-frames 3\n"
                                          "expect-scene Trolley1\n"
                                          "close-ad\n",
                          "--ads fill");
    EXPECT_NE(retry.code, 0);
    EXPECT_NE(retry.out.find("no advert is showing"), std::string::npos) << retry.out;
    auto next = run.play("Trolley1", crash +
                                         "tap Kit/Canvas/GameOver/Card/Next\n"
                                         "wait-frames 3\n"
                                         "close-ad\n",
                         "--ads fill");
    EXPECT_EQ(next.code, 0) << next.out;
}

TEST(Comfort, TheChosenTractorIsMarkedAndKeptForRestartRetryAndNext) {
    GameRun run("tractor");
    auto r = run.play("Trolley1", "wait-frames 2\n"
                                  "expect-active Kit/Canvas/SelectionPanel/Models/Model1/Chosen true\n"
                                  "tap Kit/Canvas/SelectionPanel/Models/Model3\n"
                                  "wait-frames 1\n"
                                  "expect-active Kit/Canvas/SelectionPanel/Models/Model3/Chosen true\n"
                                  "expect-active Kit/Canvas/SelectionPanel/Models/Model1/Chosen false\n"
                                  "tap Kit/Canvas/SelectionPanel/Start\n"
                                  "wait-frames 2\n"
                                  "tap Kit/Canvas/DrivePanel/Top/Pause\n"
                                  "wait-frames 1\n"
                                  "tap Kit/Canvas/PausePanel/Card/Restart\n"
                                  "wait-frames 3\n"
                                  "expect-active Kit/Tractor/Models/jonhdeer5045 true\n"
                                  "expect-active Kit/Canvas/SelectionPanel/Models/Model3/Chosen true\n"
                                  "expect-active Kit/Canvas/SelectionPanel/Models/Model1/Chosen false\n"
                                  "tap Kit/Canvas/SelectionPanel/Start\n"
                                  "wait-frames 2\n"
                                  "bot-drive CrashRoute\n"
                                  "wait-until Kit/Canvas/GameOver true 20\n"
                                  "tap Kit/Canvas/GameOver/Card/Next\n"
                                  "wait-frames 3\n"
                                  "expect-scene Trolley2\n"
                                  "expect-active Kit/Tractor/Models/jonhdeer5045 true\n"
                                  "expect-active Kit/Canvas/SelectionPanel/Models/Model3/Chosen true\n");
    EXPECT_EQ(r.code, 0) << r.out;
}

TEST(Comfort, AWonLevelIsTickedWithItsBestTimeOnTheLevelList) {
    GameRun run("progress");
    auto r = run.play("Trolley1", std::string(kStart) +
                                      "bot-drive\n"
                                      "wait-until Kit/Canvas/MissionComplete true 120\n"
                                      "expect-key LevelDone2 3\n"
                                      "load-scene Levels\n"
                                      "wait-frames 2\n"
                                      "expect-active Canvas/Trolley/Trolley1/Tick true\n"
                                      "expect-active Canvas/Trolley/Trolley2/Tick false\n"
                                      "dump Canvas/Trolley/Trolley1/Best\n"
                                      "dump Canvas/Trolley/Trolley2/Best\n");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::regex best(R"re("text":"best ([0-9]+):([0-9][0-9])")re");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, best)) << r.out;
    const int seconds = std::stoi(m[1].str()) * 60 + std::stoi(m[2].str());
    EXPECT_GT(seconds, 5);
    EXPECT_LT(seconds, 120);
    EXPECT_NE(r.out.find("\"text\":\"\""), std::string::npos) << "no time on a level not yet won";
}

TEST(Comfort, TheSettingsPanelsSteeringButtonsStoreTheChoiceAndTheDrivingScreenUsesIt) {
    GameRun run("steering");
    const std::string steer = "Canvas/SettingsPanel/Card/Steering/";
    auto r = run.play("Home", "wait-frames 2\n"
                              // The first run's own choice page answered first, as a new player would.
                              "tap Canvas/ControlChoice/Wheel\nwait-frames 1\n"
                              "tap Canvas/Settings\nwait-frames 2\n"
                              "expect-active Canvas/SettingsPanel true\n"
                              "dump " + steer + "SteeringState\n"
                              "tap " + steer + "SteeringButtons/Control1\nwait-frames 1\n"
                              "expect-key ControlType 1\n"
                              "dump " + steer + "SteeringState\n"
                              "load-scene DriveYard\nwait-frames 3\n"
                              "expect-active Canvas/DriveScreen/ArrowKeys true\n"
                              "expect-active Canvas/DriveScreen/SteeringWheel false\n"
                              "load-scene Home\nwait-frames 2\n"
                              "expect-active Canvas/ControlChoice false\n"
                              "tap Canvas/Settings\nwait-frames 2\n"
                              "dump " + steer + "SteeringState\n"
                              "tap " + steer + "SteeringButtons/Control3\nwait-frames 1\n"
                              "expect-key ControlType 3\n"
                              "load-scene DriveYard\nwait-frames 3\n"
                              "expect-active Canvas/DriveScreen/ArrowKeys false\n"
                              "expect-active Canvas/DriveScreen/SteeringWheel false\n");
    ASSERT_EQ(r.code, 0) << r.out;
    std::vector<std::string> labels;
    const std::regex text(R"re("Text":\{[^}]*"text":"([^"]*)")re");
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), text); it != std::sregex_iterator(); ++it)
        labels.push_back((*it)[1].str());
    EXPECT_EQ(labels, (std::vector<std::string>{"Wheel", "Arrows", "Arrows"})) << r.out;
}

// The gear buttons promise a top speed (gear 1: 8 km/h) and the readout must keep to it: in a turn
// the body runs faster than the wheel the gears measure, so a readout of the body showed 9.
TEST(Comfort, TheSpeedReadoutKeepsToTheTopSpeedOfTheGearInUse) {
    GameRun run("readout");
    std::string script = std::string(kStart) + "bot-drive\n";
    for (int i = 0; i < 60; ++i) script += "wait-seconds 0.5\ndump Kit/Canvas/DrivePanel/Speedometer/Readout\n";
    // The bot drives the first field level in first gear all the way. At 60 frames a second: the
    // gears cap the wheel once a frame, so at a low frame rate the wheel itself runs over the cap.
    auto r = run.play("Rotavator1", script, "--ads off --dt 0.0166667");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::regex shown(R"re("text":"(-?[0-9]+) km/h")re");
    std::vector<int> kmh;
    for (auto it = std::sregex_iterator(r.out.begin(), r.out.end(), shown); it != std::sregex_iterator(); ++it)
        kmh.push_back(std::stoi((*it)[1].str()));
    ASSERT_EQ(kmh.size(), 60u) << r.out;
    EXPECT_EQ(*std::max_element(kmh.begin(), kmh.end()), 8) << "first gear's top speed, reached and kept to";
}

// A finger still on GO when the level is won: the drive panel goes, and the throttle with it, so
// the tractor stands under the end panel instead of driving on into whatever lies beyond the goal.
TEST(Comfort, AGoHeldThroughTheFinishLeavesTheTractorStandingUnderTheEndPanel) {
    GameRun run("held-go");
    auto r = run.play("Trolley1", std::string(kStart) +
                                      "press Kit/Canvas/DrivePanel/Forward/Race\n"
                                      "bot-drive\n"
                                      "wait-until Kit/Canvas/MissionComplete true 90\n"
                                      "wait-seconds 1.5\n"
                                      "dump Kit/Tractor\n"
                                      "wait-seconds 3\n"
                                      "dump Kit/Tractor\n");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<double> z = dumpedZ(r.out);
    ASSERT_EQ(z.size(), 2u) << r.out;
    EXPECT_NEAR(z[1], z[0], 0.05) << "the held GO drives nothing once the level is won";
}

// The farm map stops like a level: its PAUSE button, and the app losing focus (sent to the
// background, the phone turned upright), hold the tractor and the task's clock until RESUME; its
// HOME asks before the task is given up.
TEST(Comfort, TheFarmMapPausesFromItsButtonAndWhenTheGameLosesFocus) {
    GameRun run("map-pause");
    auto r = run.play("MainLevel", "wait-frames 2\n"
                                   "tap Canvas/DriveScreen/Home\n"
                                   "wait-frames 1\n"
                                   "expect-active Canvas/ConfirmHome true\n"
                                   "tap Canvas/ConfirmHome/Card/No\n"
                                   "wait-frames 1\n"
                                   "expect-active Canvas/ConfirmHome false\n"
                                   "expect-active Canvas/PausePanel false\n"
                                   "expect-scene MainLevel\n"
                                   "press Canvas/DriveScreen/Throttle\n"
                                   "wait-seconds 2\n"
                                   "tap Canvas/DriveScreen/Pause\n"
                                   "wait-frames 1\n"
                                   "expect-active Canvas/PausePanel true\n"
                                   "dump Tractor744\n"
                                   "wait-frames 60\n"
                                   "dump Tractor744\n"
                                   // Its settings page and back to the menu.
                                   "tap Canvas/PausePanel/Card/Settings\n"
                                   "wait-frames 1\n"
                                   "expect-active Canvas/SettingsPanel true\n"
                                   "tap Canvas/SettingsPanel/Card/Back\n"
                                   "wait-frames 1\n"
                                   "expect-active Canvas/PausePanel true\n"
                                   "tap Canvas/PausePanel/Card/Resume\n"
                                   "wait-frames 1\n"
                                   "expect-active Canvas/PausePanel false\n"
                                   "wait-seconds 2\n"
                                   "dump Tractor744\n"
                                   "focus-lost\n"
                                   "wait-frames 1\n"
                                   "expect-active Canvas/PausePanel true\n"
                                   // HOME from the menu asks first.
                                   "tap Canvas/PausePanel/Card/Home\n"
                                   "wait-frames 1\n"
                                   "expect-active Canvas/ConfirmHome true\n"
                                   "tap Canvas/ConfirmHome/Card/Yes\n"
                                   "wait-frames 3\n"
                                   "expect-scene Home\n");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<double> z = dumpedZ(r.out);
    ASSERT_EQ(z.size(), 3u) << r.out;
    EXPECT_EQ(z[0], z[1]) << "a second of frames while paused moves nothing";
    EXPECT_GT(std::abs(z[2] - z[1]), 0.5) << "driving on after resuming";
}

// The lamp switches along the top: HIGH / LOW shows only while the lamps are lit, and the row closes
// up over it while it is hidden, so TAIL and RECOVER sit next to LAMPS with no empty place between.
TEST(Comfort, TheTopRowOfLampSwitchesClosesUpOverTheHiddenBeamSwitch) {
    const char* row[] = {"HeadLightsOn", "HeadLightsOff", "Beams", "BackLightsOn", "BackLightsOff", "Recover"};
    std::string dumps;
    for (const char* o : row) dumps += std::string("dump Kit/Canvas/DrivePanel/Top/") + o + "\n";
    const std::string step = "wait-frames 2\n" + dumps;
    GameRun run("top-row");
    auto r = run.play("Trolley1", std::string(kStart) + dumps +
                                      "tap Kit/Canvas/DrivePanel/Top/HeadLightsOn\n" + step +
                                      "tap Kit/Canvas/DrivePanel/Top/BackLightsOn\n" + step +
                                      "tap Kit/Canvas/DrivePanel/Top/HeadLightsOff\n" + step);
    ASSERT_EQ(r.code, 0) << r.out;
    // The x of each shown member of the row, screen by screen.
    std::vector<std::vector<double>> screens;
    std::vector<std::string> names;
    std::istringstream in(r.out);
    int seen = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] != '{') continue;
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.contains("components")) continue;
        if (seen++ % 6 == 0) {
            screens.emplace_back();
            names.emplace_back();
        }
        if (!j["activeSelf"].get<bool>()) continue;
        screens.back().push_back(j["components"]["RectTransform"]["anchoredPosition"][0].get<double>());
        names.back() += j["path"].get<std::string>().substr(std::string("Kit/Canvas/DrivePanel/Top/").size()) + " ";
    }
    ASSERT_EQ(screens.size(), 4u) << r.out;
    const size_t shownCount[] = {3, 4, 4, 3};  // LAMPS TAIL RECOVER, with HIGH once lit
    for (size_t s = 0; s < screens.size(); ++s) {
        SCOPED_TRACE(names[s]);
        ASSERT_EQ(screens[s].size(), shownCount[s]);
        EXPECT_EQ(screens[s][0], screens[0][0]) << "LAMPS keeps its place";
        for (size_t i = 1; i < screens[s].size(); ++i)
            EXPECT_EQ(screens[s][i] - screens[s][i - 1], screens[1][1] - screens[1][0]) << "member " << i << " is one step on";
    }
}

// A player with only a gamepad: A starts, the right trigger drives, Start pauses, B resumes and
// then asks to leave, A leaves; on the home menu A is PLAY. Every button it presses is the one the
// matching key presses.
TEST(Comfort, AGamepadAloneStartsDrivesPausesAndLeavesALevel) {
    auto tap = [](const char* button) {
        return std::string("pad-down ") + button + "\nwait-frames 1\npad-up " + button + "\nwait-frames 2\n";
    };
    GameRun run("gamepad");
    auto r = run.play("Trolley1", "wait-frames 2\n" + tap("A") +
                                      "expect-active Kit/Canvas/DrivePanel true\n"
                                      "pad-axis TriggerRight 1\n"
                                      "wait-seconds 3\n"
                                      "dump Kit/Canvas/DrivePanel/Speedometer/Readout\n"
                                      "pad-axis TriggerRight 0\n" +
                                      tap("Start") + "expect-active Kit/Canvas/PausePanel true\n" + tap("B") +
                                      "expect-active Kit/Canvas/PausePanel false\n" + tap("B") +
                                      "expect-active Kit/Canvas/ConfirmHome true\n" + tap("A") +
                                      "wait-frames 3\n"
                                      "expect-scene Home\n"
                                      // A first run: A chooses the steering page's focused layout,
                                      // never the PLAY under the page; then PLAY.
                                      "expect-active Canvas/ControlChoice true\n" +
                                      tap("A") + "expect-active Canvas/ControlChoice false\nexpect-scene Home\n" +
                                      tap("A") + "wait-frames 3\nexpect-scene Levels\n");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::regex shown(R"re("text":"([0-9]+) km/h")re");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, shown)) << r.out;
    EXPECT_GT(std::stoi(m[1].str()), 3) << "the right trigger drove the tractor";
}

// The menus played with a gamepad alone: the D-pad moves the focus between a screen's buttons and A
// presses the focused one, from the first-run steering page through the level list into a rotavator
// level (a tractor picked, started, the pause menu's SETTINGS), and through the garage's task list and tractor stand to buying a tractor, painting it and
// driving it out onto the map.
TEST(Comfort, AGamepadAloneFindsEveryMenuButtonByTheFocus) {
    auto tap = [](const char* button, int times = 1) {
        std::string s;
        for (int i = 0; i < times; ++i)
            s += std::string("pad-down ") + button + "\nwait-frames 1\npad-up " + button + "\nwait-frames 2\n";
        return s;
    };
    GameRun run("gamepad-menus");
    // Home: the first push shows the focus on the steering page that opens on a first run.
    auto levels = run.play("Home", "wait-frames 2\nexpect-focus none\n" + tap("DPadDown") +
                                       "expect-focus Canvas/ControlChoice/Wheel\n" + tap("DPadRight") +
                                       "expect-focus Canvas/ControlChoice/Arrows\n" + tap("A") +
                                       "expect-active Canvas/ControlChoice false\n"
                                       "expect-key Controll 1\n"
                                       "expect-focus Canvas/Levels\n" + tap("A") +
                                       "wait-frames 2\nexpect-scene Levels\n"
                                       // Right twice: past the second trolley column to the rotavators.
                                       "expect-focus Canvas/Trolley/Trolley1\n" + tap("DPadRight", 2) +
                                       "expect-focus Canvas/Rotavator/Rotavator1\n" + tap("DPadDown") +
                                       "expect-focus Canvas/Rotavator/Rotavator2\n" + tap("A") +
                                       "wait-frames 3\nexpect-scene Rotavator2\n"
                                       // The tractors: left from START to the ninth, A takes it,
                                       // back to START, and A drives; no focus while driving.
                                       "expect-focus Kit/Canvas/SelectionPanel/Start\n" + tap("DPadLeft") +
                                       "expect-focus Kit/Canvas/SelectionPanel/Models/Model9\n" + tap("A") +
                                       "expect-active Kit/Canvas/SelectionPanel/Models/Model9/Chosen true\n"
                                       "expect-active Kit/Canvas/SelectionPanel/Models/Model1/Chosen false\n" +
                                       tap("DPadRight") + "expect-focus Kit/Canvas/SelectionPanel/Start\n" + tap("A") +
                                       "expect-active Kit/Canvas/DrivePanel true\nexpect-focus none\n" +
                                       // Paused, the focus reaches SETTINGS, which has no pad button.
                                       tap("Start") + "expect-focus Kit/Canvas/PausePanel/Card/Resume\n" +
                                       tap("DPadDown", 2) + "expect-focus Kit/Canvas/PausePanel/Card/Settings\n" +
                                       tap("A") + "expect-active Kit/Canvas/SettingsPanel true\n");
    ASSERT_EQ(levels.code, 0) << levels.out;

    const std::string G = "Canvas/Garage/";
    auto garage = run.play(
        "Home", "wait-frames 2\n" + tap("DPadRight", 2) + "expect-focus Canvas/Garage\n" + tap("A") +
                    "wait-frames 2\nexpect-scene Garage\n"
                    "expect-focus Canvas/LevelList/Levels/Level0\n" + tap("A") +
                    "expect-active " + G + "Drive/Locked false\n"
                    "expect-focus " + G + "Drive\n" +
                    // The shoulder pages to a tractor for sale: DRIVE greys and the focus steps aside.
                    tap("RightShoulder") + "expect-key TruckID 1\n"
                    "expect-active " + G + "Drive/Locked true\n"
                    "expect-focus " + G + "Next\n" +
                    // Left along the top row of paints to BUY.
                    tap("DPadLeft") + "expect-focus " + G + "Paints/Paint3\n" + tap("DPadLeft", 4) +
                    "expect-focus " + G + "Buy\n" + tap("A") +
                    "expect-key Truck1 3\nexpect-key Coins 200\n"
                    "expect-active " + G + "Drive/Locked false\n" +
                    // BUY went with the sale; the focus is on the button nearest it. Paint it green.
                    "expect-focus " + G + "Prev\n" + tap("DPadRight") + "expect-focus " + G + "Paints/Paint0\n" +
                    tap("DPadRight") + "expect-focus " + G + "Paints/Paint1\n" + tap("A") +
                    "expect-key TruckColor1 1\n" +
                    tap("DPadRight", 4) + "expect-focus " + G + "Drive\n" + tap("A") +
                    "wait-frames 3\nexpect-scene MainLevel\n");
    ASSERT_EQ(garage.code, 0) << garage.out;
}
