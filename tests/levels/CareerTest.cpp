// The shop path played by taps alone: home, the garage's level list, buying and choosing a level,
// the stand, paint and upgrades, driving off to the open map, the bot finishing the task, and the
// best time and coins that come back to the list, also in a later run.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"

using tv::test::GameRun;

namespace {

// The "text" of every dump line of `path`, in order.
std::vector<std::string> textsOf(const std::string& out, const std::string& path) {
    std::istringstream lines(out);
    std::string line;
    std::vector<std::string> found;
    while (std::getline(lines, line)) {
        if (line.find("\"path\":\"" + path + "\"") == std::string::npos) continue;
        const std::string key = "\"text\":\"";
        size_t at = line.find(key);
        if (at == std::string::npos) continue;
        at += key.size();
        found.push_back(line.substr(at, line.find('"', at) - at));
    }
    return found;
}

// The text of the last dump of `path`, or "<none>".
std::string textOf(const std::string& out, const std::string& path) {
    const std::vector<std::string> all = textsOf(out, path);
    return all.empty() ? "<none>" : all.back();
}

// The value printed by dump-store for `key`, or "<none>" (the last dump wins).
std::string stored(const std::string& out, const std::string& key) {
    std::istringstream lines(out);
    std::string line;
    std::string found = "<none>";
    while (std::getline(lines, line))
        if (line.rfind(key + " = ", 0) == 0) found = line.substr(key.size() + 3);
    return found;
}

const char* kList = "Canvas/LevelList/";
const char* kGarage = "Canvas/Garage/";

struct PathCase {
    const char* name;
    bool night;
};

class ShopPath : public testing::TestWithParam<PathCase> {};

}  // namespace

// Taps the map's lamp switch twice from its starting state and checks the copy's head lamps and the
// switch's two faces after each tap.
static std::string lampSteps(bool litAtStart) {
    const std::string lamps = "Tractor744/Lamps/HeadLightsall";
    const std::string on = "Canvas/DriveScreen/LampsOn";
    const std::string off = "Canvas/DriveScreen/LampsOff";
    auto state = [&](bool lit) {
        const std::string l = lit ? "true" : "false", u = lit ? "false" : "true";
        return "expect-active " + lamps + " " + l + "\nexpect-active " + off + " " + l + "\nexpect-active " + on +
               " " + u + "\n";
    };
    auto tap = [&](bool lit) { return "tap " + (lit ? off : on) + "\nwait-frames 1\n"; };
    return state(litAtStart) + tap(litAtStart) + state(!litAtStart) + tap(!litAtStart) + state(litAtStart);
}

TEST_P(ShopPath, FreshStoreToAFinishedTaskAndBackToTheList) {
    const PathCase& c = GetParam();
    const std::string L = kList, G = kGarage;
    const std::string scene = c.night ? "MainLevelNight" : "MainLevel";
    std::string script =
        "wait-frames 2\n"
        "tap Canvas/Garage\n"
        "wait-frames 3\n"
        "expect-scene Garage\n"
        "expect-active " + L + "Levels/Level1/Lock true\n"
        "expect-active " + L + "Levels/Level0/Lock false\n";
    if (c.night)
        script += "tap " + L + "NightMode\n"
                  "wait-frames 2\n"
                  "expect-key NightMode 3\n";
    script +=
        // Buying stays on the list; the second press opens the garage.
        "tap " + L + "Levels/Level1\n"
        "wait-frames 1\n"
        "expect-key Level1 3\n"
        "expect-key Coins 1000\n"
        "expect-active " + L + "Levels/Level1/Lock false\n"
        "expect-active Canvas/Garage false\n"
        "tap " + L + "Levels/Level1\n"
        "wait-frames 1\n"
        "expect-active Canvas/Garage true\n"
        "expect-active Canvas/LevelList false\n"
        "expect-key LevelID 1\n"
        // Paging away shows a tractor not owned, locked, which cannot drive off.
        "tap " + G + "Next\n"
        "wait-frames 1\n"
        "expect-key TruckID 1\n"
        "expect-active " + G + "PriceTag/Lock true\n"
        "tap " + G + "Drive\n"
        "wait-frames 2\n"
        "expect-scene Garage\n"
        "tap " + G + "UpgradeButton\n"
        "wait-frames 1\n"
        "expect-active " + G + "Upgrades false\n"
        "tap " + G + "Prev\n"
        "wait-frames 1\n"
        "expect-key TruckID 0\n"
        "expect-active " + G + "PriceTag/Lock false\n"
        "tap " + G + "Paints/Paint3\n"
        "expect-key TruckColor0 3\n"
        "tap " + G + "UpgradeButton\n"
        "wait-frames 1\n"
        "expect-active " + G + "Upgrades true\n"
        "tap " + G + "Upgrades/Engine/Buy\n"
        "wait-frames 1\n"
        "expect-key Engine0 1\n"
        "expect-key Coins 800\n"
        "dump " + G + "Upgrades/Engine/Level\n"
        "dump " + G + "Upgrades/Engine/Price\n"
        // Back to the list, which shows what the garage spent, and into the garage again.
        "tap " + G + "Back\n"
        "wait-frames 3\n"
        "expect-active Canvas/LevelList true\n"
        "dump " + L + "Balance/Coins\n"
        "tap " + L + "Levels/Level1\n"
        "wait-frames 1\n"
        "expect-active Canvas/Garage true\n"
        "expect-key Coins 800\n"
        "tap " + G + "Drive\n"
        "wait-frames 3\n"
        "expect-scene " + scene + "\n"
        "expect-active Canvas/DriveScreen true\n"
        "expect-active Tasks/Task1 true\n"
        "expect-active Tasks/Task0 false\n"
        "dump Canvas/Brief\n"
        "dump Tractor744\n"
        // The horn and the three views work on the copy.
        "press Canvas/DriveScreen/Horn\n"
        "wait-frames 2\n"
        "expect-active Canvas/DriveScreen/HornBlast true\n"
        "release Canvas/DriveScreen/Horn\n"
        // The lamps start dark by day and lit by night; LAMPS swaps them and its own two faces.
        + lampSteps(c.night) +
        "tap Canvas/DriveScreen/CameraButtons/FollowCam\n"
        "wait-frames 1\n"
        "expect-active Cameras/DriverCamera true\n"
        "tap Canvas/DriveScreen/CameraButtons/DriverCam\n"
        "wait-frames 1\n"
        "expect-active Cameras/OrbitPivot/Camera-4-Orbit true\n"
        "tap Canvas/DriveScreen/CameraButtons/OrbitCam\n"
        "wait-frames 1\n"
        "expect-active Cameras/FollowCamera true\n"
        "bot-drive Tasks/Task1/Route\n"
        "wait-until Canvas/MissionComplete true 120\n"
        "wait-frames 2\n"
        "expect-active Canvas/GameOver false\n"
        // The view buttons leave with the driving screen; the card alone takes taps.
        "expect-active Canvas/DriveScreen/CameraButtons/FollowCam false\n"
        "expect-key Coins 1250\n"
        "dump Canvas/MissionComplete/Card/Subtitle\n"
        "dump-store\n"
        // The end panel's garage button: the list shows the new balance and best time at once.
        "tap Canvas/MissionComplete/Card/Next\n"
        "wait-frames 3\n"
        "expect-scene Garage\n"
        "dump " + L + "Balance/Coins\n"
        "dump " + L + "Levels/Level1/BestTime\n"
        "dump " + L + "Levels/Level2/BestTime\n";
    GameRun run(c.name);
    auto r = run.play("Home", script);
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(textOf(r.out, G + "Upgrades/Engine/Level"), "1 /10");
    EXPECT_EQ(textOf(r.out, G + "Upgrades/Engine/Price"), "300 $");
    EXPECT_EQ(textOf(r.out, "Canvas/Brief"), "Take the cross road east to the grain silos.") << "the task says what to do";
    const std::vector<std::string> balances = textsOf(r.out, L + "Balance/Coins");
    ASSERT_EQ(balances.size(), 2u) << r.out;
    EXPECT_EQ(balances[0], "800") << "the list shows the balance after the garage's purchases";
    // The tractor driven off is a copy of tractor 0, one engine step stronger.
    EXPECT_NE(r.out.find("\"path\":\"Tractor744\""), std::string::npos) << r.out;
    const size_t power = r.out.find("\"enginePower\":");
    ASSERT_NE(power, std::string::npos) << r.out;
    EXPECT_NEAR(std::stod(r.out.substr(power + 14, 20)), 1400.0 * 1.05, 0.01);
    const std::string minutes = stored(r.out, "Minutes1"), seconds = stored(r.out, "Seconds1");
    ASSERT_NE(seconds, "<none>") << r.out;
    EXPECT_EQ(minutes, "0.0");
    const double s = std::stod(seconds);
    EXPECT_GT(s, 20.0);
    EXPECT_LT(s, 60.0);
    // The panel and the list show the same whole seconds (the store's dump rounds its floats).
    const std::string result = textOf(r.out, "Canvas/MissionComplete/Card/Subtitle");
    ASSERT_EQ(result.find("New best! Time 00:"), 0u) << result;
    const std::string secondsText = result.substr(18, 2);
    EXPECT_NEAR(std::stod(secondsText), s, 1.0) << result;
    EXPECT_NE(result.find("+450 coins (1250)"), std::string::npos) << result;
    EXPECT_EQ(textOf(r.out, L + "Balance/Coins"), "1250");
    EXPECT_EQ(textOf(r.out, L + "Levels/Level1/BestTime"), "Best Time 00:" + secondsText);
    EXPECT_EQ(textOf(r.out, L + "Levels/Level2/BestTime"), "Best Time 00:00");

    // A later run reads the same store: the coins, the level, the paint and the best time stay.
    auto again = run.play("Garage",
                          "wait-frames 2\n"
                          "expect-key Coins 1250\n"
                          "expect-key TruckColor0 3\n"
                          "expect-active " + L + "Levels/Level1/Lock false\n"
                          "expect-active " + L + "NightMode/On " + (c.night ? "true" : "false") + "\n"
                          "dump " + L + "Levels/Level1/BestTime\n");
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(textOf(again.out, L + "Levels/Level1/BestTime"), "Best Time 00:" + secondsText);
}

INSTANTIATE_TEST_SUITE_P(DayAndNight, ShopPath, testing::Values(PathCase{"Day", false}, PathCase{"Night", true}),
                         [](const testing::TestParamInfo<PathCase>& i) { return std::string(i.param.name); });

namespace {

struct TaskCase {
    int task;
    double limit;  // game seconds from driving off to the end panel
};

// The bot's own times are 8-72 s; the limits leave room without letting a lost drive pass.
const TaskCase kTasks[] = {{0, 20}, {1, 70}, {2, 70}, {3, 45}, {4, 50},
                           {5, 65}, {6, 95}, {7, 85}, {8, 95}, {9, 95}};

class TaskWin : public testing::TestWithParam<TaskCase> {};

}  // namespace

// Every task of the map is won by the bot from the garage, with the developer's coins to buy it.
TEST_P(TaskWin, BotFinishesTheTaskTheListChose) {
    const TaskCase& c = GetParam();
    const std::string n = std::to_string(c.task);
    const std::string button = std::string(kList) + "Levels/Level" + n;
    const std::string script =
        "wait-frames 2\n"
        "key-down E\nwait-frames 1\nkey-up E\nwait-frames 1\n"
        "tap " + button + "\nwait-frames 1\n"
        "tap " + button + "\nwait-frames 1\n"
        "expect-key LevelID " + n + "\n"
        "tap Canvas/Garage/Drive\n"
        "wait-frames 3\n"
        "expect-scene MainLevel\n"
        "expect-active Tasks/Task" + n + " true\n"
        "bot-drive Tasks/Task" + n + "/Route\n"
        "wait-until Canvas/MissionComplete true " + std::to_string(c.limit) + "\n"
        "wait-frames 2\n"
        "expect-active Canvas/GameOver false\n"
        "dump-store\n";
    GameRun run("task" + n);
    auto r = run.play("Garage", script, "--ads off --dev");
    ASSERT_EQ(r.code, 0) << r.out;
    EXPECT_NE(stored(r.out, "Seconds" + n), "<none>") << r.out;
}

INSTANTIATE_TEST_SUITE_P(AllTasks, TaskWin, testing::ValuesIn(kTasks),
                         [](const testing::TestParamInfo<TaskCase>& i) { return "Task" + std::to_string(i.param.task); });

// The bot drives out of the yard on the pedal, which burns fuel, and back into the pump's bay, which
// fills the tank again; the gauge on the driving screen shows both.
TEST(FuelRun, DrivingEmptiesTheTankAndThePumpFillsItAgain) {
    const std::string script =
        "wait-frames 2\n"
        "dump Canvas/Fuel\n"
        "bot-drive FuelRun/Route\n"
        "wait-frames 120\n"
        "dump Canvas/Fuel\n"
        "wait-frames 400\n"
        "dump Canvas/Fuel\n"
        "dump Tractor744\n";
    GameRun run("fuel");
    auto r = run.play("MainLevel", script);
    ASSERT_EQ(r.code, 0) << r.out;
    const std::vector<std::string> gauge = textsOf(r.out, "Canvas/Fuel");
    ASSERT_EQ(gauge.size(), 3u) << r.out;
    EXPECT_EQ(gauge[0], "FUEL 100%");
    ASSERT_EQ(gauge[1].rfind("FUEL ", 0), 0u) << gauge[1];
    EXPECT_LT(std::stoi(gauge[1].substr(5)), 100) << "the drive out burns fuel";
    EXPECT_EQ(gauge[2], "FUEL 100%") << "standing in the bay fills the tank";
    // The bot stopped in the bay (5 m by 6 m round the pump at x 14, z -8).
    const size_t at = r.out.find("\"path\":\"Tractor744\"");
    ASSERT_NE(at, std::string::npos) << r.out;
    const size_t pos = r.out.find("\"position\":[", at);
    ASSERT_NE(pos, std::string::npos) << r.out;
    std::istringstream xyz(r.out.substr(pos + 12, 80));
    double x = 0, y = 0, z = 0;
    char comma = 0;
    xyz >> x >> comma >> y >> comma >> z;
    EXPECT_NEAR(x, 14.0, 2.5);
    EXPECT_NEAR(z, -8.0, 3.0);
}

// A tractor not owned offers no DRIVE: the button is greyed with its padlock and "BUY IT FIRST", and
// neither a tap nor Enter leaves the garage. Buying it (short of coins: the shop panel; with them:
// BUY) turns DRIVE back on and puts OWNED in place of the price card; DRIVE then goes to the map.
TEST(GarageStand, ALockedTractorCannotDriveOffUntilItIsBought) {
    const std::string G = kGarage;
    const std::string script =
        "wait-frames 2\n"
        "tap " + std::string(kList) + "Levels/Level0\n"
        "wait-frames 1\n"
        "tap " + G + "Next\n"
        "wait-frames 1\n"
        "expect-key TruckID 1\n"
        "expect-active " + G + "Drive/Locked true\n"
        "expect-active " + G + "Drive/BuyFirst true\n"
        "expect-active " + G + "PriceTag true\n"
        "dump " + G + "Drive\n"
        "tap " + G + "Drive\n"
        "key-down Return\nwait-frames 1\nkey-up Return\n"
        "wait-frames 3\n"
        "expect-scene Garage\n"
        // UPGRADES is greyed too; then BUY with 1400 coins for a 1200 tractor.
        "tap " + G + "UpgradeButton\n"
        "wait-frames 1\n"
        "expect-active " + G + "Upgrades false\n"
        "tap " + G + "Buy\n"
        "wait-frames 1\n"
        "expect-key Truck1 3\n"
        "expect-key Coins 200\n"
        "expect-active " + G + "Drive/Locked false\n"
        "expect-active " + G + "Drive/BuyFirst false\n"
        // Bought: no price card any more, OWNED in its place.
        "expect-active " + G + "PriceTag false\n"
        "dump " + G + "Drive\n"
        // Paging back and forth keeps it owned; the next one is locked again.
        "tap " + G + "Next\n"
        "wait-frames 1\n"
        "expect-active " + G + "Drive/Locked true\n"
        "tap " + G + "Buy\n"
        "wait-frames 1\n"
        "expect-active Canvas/Shop true\n"
        "expect-key Coins 200\n"
        "tap Canvas/Shop/Card/Close\n"
        "tap " + G + "Prev\n"
        "wait-frames 1\n"
        "expect-active " + G + "Drive/Locked false\n"
        "tap " + G + "Drive\n"
        "wait-frames 3\n"
        "expect-scene MainLevel\n"
        "expect-key TruckID 1\n";
    GameRun run("locked_tractor");
    auto r = run.play("Garage", script);
    ASSERT_EQ(r.code, 0) << r.out;
    // The DRIVE button's own state, before and after buying.
    std::vector<bool> interactable;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"path\":\"" + G + "Drive\"") == std::string::npos) continue;
        const size_t b = line.find("\"Button\":");
        ASSERT_NE(b, std::string::npos) << line;
        const size_t at = line.find("\"interactable\":", b);
        ASSERT_NE(at, std::string::npos) << line;
        interactable.push_back(line.compare(at + 15, 4, "true") == 0);
    }
    EXPECT_EQ(interactable, (std::vector<bool>{false, true})) << r.out;
}

// On the list a bought task shows no price any more (the UNLOCKED line under it shows instead); one
// for sale shows its price with the padlock.
TEST(GarageList, ABoughtTaskShowsUnlockedInsteadOfItsPrice) {
    const std::string L = kList;
    const std::string script =
        "wait-frames 2\n"
        "expect-active " + L + "Levels/Level0/Lock/Price false\n"
        "expect-active " + L + "Levels/Level1/Lock/Price true\n"
        "tap " + L + "Levels/Level1\n"
        "wait-frames 1\n"
        "expect-key Level1 3\n"
        "expect-active " + L + "Levels/Level1/Lock/Price false\n"
        "expect-active " + L + "Levels/Level2/Lock/Price true\n";
    GameRun run("bought_task");
    auto r = run.play("Garage", script);
    EXPECT_EQ(r.code, 0) << r.out;
}

// A bare bot-drive on the map drives the task the list chose, not the errand to the pump.
TEST(MapBot, WithoutAPathTheBotDrivesTheChosenTask) {
    GameRun run("map_bare_bot");
    auto r = run.play("MainLevel",
                      "wait-frames 2\n"
                      "expect-active Tasks/Task0 true\n"
                      "bot-drive\n"
                      "wait-until Canvas/MissionComplete true 25\n");
    EXPECT_EQ(r.code, 0) << r.out;
}
