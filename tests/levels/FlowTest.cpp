// Losing and moving between scenes, by the same buttons and keys a player uses.
#include <gtest/gtest.h>

#include "GameRun.h"

using tv::test::GameRun;

namespace {
const char* kStart =
    "wait-frames 2\n"
    "tap Kit/Canvas/SelectionPanel/Start\n"
    "wait-frames 2\n";
}  // namespace

// Driving into a tree shows game over and hides the drive panel; retry reloads the level and home
// goes to the menu.
TEST(LevelFlow, CrashShowsGameOverAndItsButtonsLoadTheRightScenes) {
    GameRun run("crash");
    const std::string crash = std::string(kStart) +
                              "bot-drive CrashRoute\n"
                              "wait-until Kit/Canvas/GameOver true 20\n"
                              "expect-active Kit/Canvas/DrivePanel false\n"
                              "expect-active Kit/Canvas/MissionComplete false\n";
    auto r = run.play("Trolley1", crash +
                                      "tap Kit/Canvas/GameOver/Card/Retry\n"
                                      "wait-frames 3\n"
                                      "expect-scene Trolley1\n"
                                      "expect-active Kit/Canvas/GameOver false\n"
                                      "expect-active Kit/Canvas/SelectionPanel true\n" +
                                      crash +
                                      "tap Kit/Canvas/GameOver/Card/Next\n"
                                      "wait-frames 3\n"
                                      "expect-scene Trolley2\n"
                                      "load-scene Trolley1\n"
                                      "wait-frames 1\n" +
                                      crash +
                                      "tap Kit/Canvas/GameOver/Card/Home\n"
                                      "wait-frames 3\n"
                                      "expect-scene Home\n");
    EXPECT_EQ(r.code, 0) << r.out;
}

// A whole session with the keyboard alone: the menu, the level list, the selection panel, the
// gears and the accelerator, and the end panel, all by keys bound to their buttons.
TEST(LevelFlow, KeyboardAloneReachesAndFinishesTheFirstLevel) {
    GameRun run("keys");
    auto r = run.play("Home",
                      "wait-frames 2\n"
                      "key-down Return\nwait-frames 1\nkey-up Return\nwait-frames 3\n"
                      "expect-scene Levels\n"
                      "key-down 1\nwait-frames 1\nkey-up 1\nwait-frames 3\n"
                      "expect-scene Trolley1\n"
                      "key-down 3\nwait-frames 1\nkey-up 3\nwait-frames 1\n"
                      "expect-active Kit/Tractor/Models/jonhdeer5045 true\n"
                      "key-down Return\nwait-frames 1\nkey-up Return\nwait-frames 2\n"
                      "expect-active Kit/Canvas/DrivePanel true\n"
                      "key-down F1\nwait-frames 1\nkey-up F1\nwait-frames 1\n"
                      "expect-active Kit/Canvas/Help true\n"
                      "key-down F1\nwait-frames 1\nkey-up F1\nwait-frames 1\n"
                      "expect-active Kit/Canvas/Help false\n"
                      "key-down 3\nwait-frames 1\nkey-up 3\nwait-frames 1\n"
                      "expect-active Kit/Canvas/DrivePanel/Gears/Gear3/Indicator true\n"
                      "key-down W\n"
                      "wait-seconds 14.5\n"
                      "key-up W\n"
                      "key-down Space\n"
                      "wait-until Kit/Canvas/MissionComplete true 10\n"
                      "key-up Space\n"
                      "key-down Return\nwait-frames 1\nkey-up Return\nwait-frames 3\n"
                      "expect-scene Trolley2\n");
    EXPECT_EQ(r.code, 0) << r.out;
}

// The home menu's play button and a level button of the list, pressed by touch where they are drawn.
TEST(LevelFlow, MenusLoadTheLevelListAndALevel) {
    GameRun run("menus");
    auto r = run.play("Home",
                      "wait-frames 2\n"
                      "tap Canvas/Levels\nwait-frames 3\n"
                      "expect-scene Levels\n"
                      "tap Canvas/Rotavator/Rotavator3\nwait-frames 3\n"
                      "expect-scene Rotavator3\n"
                      "load-scene Levels\nwait-frames 1\n"
                      "tap Canvas/Back\nwait-frames 3\n"
                      "expect-scene Home\n");
    EXPECT_EQ(r.code, 0) << r.out;
}

// A finger put down and lifted where the start button is drawn presses it (1280 x 720 headless).
TEST(LevelFlow, TouchDownAndUpOnAButtonPressIt) {
    GameRun run("touch");
    auto r = run.play("Trolley1",
                      "wait-frames 2\n"
                      "touch-down 3 1165 125\n"
                      "wait-frames 1\n"
                      "expect-active Kit/Canvas/DrivePanel false\n"
                      "touch-up 3 1165 125\n"
                      "wait-frames 2\n"
                      "expect-active Kit/Canvas/DrivePanel true\n"
                      "expect-active Kit/Canvas/SelectionPanel false\n");
    EXPECT_EQ(r.code, 0) << r.out;
}

// Lines that cannot work stop the run with code 2 and name the line.
TEST(LevelFlow, BotAndWaitLinesThatCannotWorkAreRefused) {
    struct Case {
        const char* scene;
        const char* script;
        const char* mentions;
    } cases[] = {
        {"Trolley1", "wait-until Kit/Canvas/Help maybe 3\n", "wait-until"},
        {"Trolley1", "wait-until Kit/Canvas/Help true soon\n", "wait-until"},
        {"Trolley1", "wait-until No/Such/Object true 1\n", "No/Such/Object"},
        {"Trolley1", "touch-down 1 100\n", "touch-down"},
        {"Trolley1", "wait-bot 5\n", "no bot"},
        {"Trolley1", "bot-drive Kit/Tractor\n", "has no BotRoute"},
        {"Home", "bot-drive\n", "no BotRoute"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        GameRun run("refused");
        auto r = run.play(c.scene, std::string("wait-frames 1\n") + c.script);
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
    }
}
