// The names scenes bind to: every game-flow behaviour with exactly its fields and handlers.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "game/GameFlowTypes.h"
#include "platform/core/TypeRegistry.h"

using namespace tv;

namespace {
// A set makes the comparison independent of the order of registration, and a name counts once
// however often the type lists it.
std::set<std::string> fieldsOf(const TypeInfo& t) {
    std::set<std::string> s;
    for (const FieldInfo& f : t.fields) s.insert(f.name);
    return s;
}
// Works as fieldsOf does. Names alone are compared, neither the argument a handler takes nor what
// it does.
std::set<std::string> handlersOf(const TypeInfo& t) {
    std::set<std::string> s;
    for (const HandlerInfo& h : t.handlers) s.insert(h.name);
    return s;
}
}  // namespace

// Checks both directions: the count catches a type registered without a row here, the lookup
// catches a row without a type, and the set comparisons catch a missing, extra or misspelt name. A
// new behaviour, field or handler therefore needs its row changed in step.
TEST(GameFlowRegistry, EveryBehaviourHasItsExactFieldsAndHandlers) {
    // A registry of its own, with no engine, so it holds just what registerGameFlowTypes puts in.
    TypeRegistry reg;
    registerGameFlowTypes(reg);
    struct Expect {
        const char* type;
        std::set<std::string> fields;
        std::set<std::string> handlers;  // the level handlers of HomeButtons and AdsScript aside
    } expected[] = {
        {"MainUtility",
         {"startingScore", "xResolution", "yResolution"},
         {"Exit", "SetTrue", "SetFalse", "ToggleObject", "LoadLevel", "OpenURL"}},
        {"HomeButtons",
         {"privacyPolicyUrl", "storeUrl", "farmingGameId", "developerId", "channelUrl"},
         {"Homepressed", "Levelspressed", "Quitpressed", "Privacypolicypressed", "RateUspressed", "Crofterra",
          "TruckGame", "AllGames", "MyYTChannel"}},
        {"AdsScript", {}, {"Home"}},
        {"LoadingShowing", {"LoadingText"}, {"OnLevelsPressed"}},
        {"MainMenu", {"Loading"}, {"LoadLevel", "Exit"}},
        {"Passmission", {"missioncomplete", "drive"}, {}},
        {"MissionPassWithTrailer", {"missioncomplete", "drive"}, {}},
        {"Unloadarea", {"ParkingDirection", "ParkingArea", "ArrowDirection", "missioncomplete", "drive"}, {}},
        {"Collutionfailed", {"gameovercanvas", "canvasdrive"}, {}},
        {"ArrowLookAt", {"target"}, {}},
        {"ArrowLookAtTwo", {"target"}, {}},
        {"StartButton", {"DriveCanvas", "SelectionCanvas"}, {"startpressed", "RequestInterstitial"}},
        {"NextLevelAd", {}, {"showad", "RequestInterstitial"}},
        {"OffMapGuard", {"watched", "floorHeight", "gameovercanvas", "canvasdrive"}, {}},
        {"LevelSelect",
         {"Locks", "TotalCoins", "levelValues", "Shop", "LevelSelectMenu", "CarSelectMenu", "nightMode", "bestTime"},
         {"SelectLevel", "SetNightMode"}},
        {"VehicleSelect",
         {"vehicles", "point", "Values", "Lock", "Shop", "Buy", "TotalScore", "VehicleValue", "Loading",
          "LevelNameDay", "LevelNameNight", "ownedOnly", "lockedMarks"},
         {"NextVehicle", "PrevVehicle", "BuyVehicle", "SelectVehicle"}},
        {"ColorPicker", {"Colors"}, {"SetColor"}},
        {"ColorLoader", {"Colors", "mat", "CarID"}, {}},
        {"UpgradeSystem",
         {"maxUpgradeLevel", "ScoreTXT", "EngineTXT", "SpeedTXT", "FuelTXT", "enginePrice", "speedPrice", "fuelPrice",
          "enginePriceText", "speedPriceText", "fuelPriceText", "Shop"},
         {"EngineUpgrade", "SpeedUpgrade", "FuelUpgrade", "ToggleUpgradeMenu", "LoadUpgrade"}},
        {"Settings",
         {"AmbientSound", "ShowFPS", "Bloom", "amplifyColor", "fog", "resolutionState", "qualityState", "viewDistance",
          "soundVolume", "musicVolume", "controlState",
          "bloomUnavailable"},
         {"Set_AmbientSound", "SetFPS", "SetBloom", "SetAmplifyColor", "SetFog", "SetQualityLevel", "SetResolution",
          "SaveViewDistance", "SaveSoundVolume", "SaveMusicVolume", "ShowControl"}},
        {"Speedometer", {"vehicle", "wheel", "readout"}, {}},
        {"TractorChoice", {"selection", "marks"}, {"Choose"}},
        {"LevelRecord", {"drivePanel", "missionComplete"}, {}},
        {"LevelProgress", {"levels", "ticks", "bestTimes"}, {}},
        {"Recovery", {"vehicle", "carried", "couplings", "spacing", "backDistance", "lift", "uprightAngle"}, {"Recover"}},
        {"RouteArrow", {"vehicle", "target", "waypoints", "reachRadius", "showWith", "lead"}, {}},
        {"TurnNotice", {"notice"}, {}},
        {"PauseMenu",
         {"pausePanel", "settingsPanel", "confirmHome", "help", "drivePanel"},
         {"Pause", "Resume", "Restart", "OpenSettings", "CloseSettings", "AskHome", "CancelHome", "ConfirmHome"}},
    };
    // Non-fatal, so when the count is off the loop below still runs and can name a row whose type
    // is missing. If the loop finds nothing wrong, the difference is a registered type that has no
    // row.
    EXPECT_EQ(reg.all().size(), std::size(expected));
    // Twenty handlers in four groups of five. The uneven spelling, LevelOne beside RotarLevelone,
    // is what gets compared, so it must be kept letter for letter.
    const std::set<std::string> levelButtons = {
        "LevelOne",           "LevelTwo",           "LevelThree",           "LevelFour",           "LevelFive",
        "RotarLevelone",      "RotarLeveltwo",      "RotarLevelthree",      "RotarLevelfour",      "RotarLevelfive",
        "CultivatorLevelone", "CultivatorLeveltwo", "CultivatorLevelthree", "CultivatorLevelfour", "CultivatorLevelfive",
        "TrollyLevelSix",     "TrollyLevelSeven",   "TrollyLevelEight",     "TrollyLevelNine",     "TrollyLevelTen"};
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.type);
        const TypeInfo* t = reg.find(e.type);
        // Fatal, because t is dereferenced below: the first unregistered type ends the test, and
        // the trace gives its name.
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isBehaviour);
        EXPECT_EQ(fieldsOf(*t), e.fields);
        // A copy, since the row is const through e and the level handlers still have to be added.
        std::set<std::string> handlers = e.handlers;
        // The row's nine names and the twenty level buttons make 29 handlers.
        if (std::string(e.type) == "HomeButtons") handlers.insert(levelButtons.begin(), levelButtons.end());
        // A to T gives twenty pairs, from RetryGameA and NextLevelA to RetryGameT and NextLevelT;
        // with Home from the row that makes 41 handlers.
        if (std::string(e.type) == "AdsScript")
            for (char c = 'A'; c <= 'T'; ++c) {
                handlers.insert(std::string("RetryGame") + c);
                handlers.insert(std::string("NextLevel") + c);
            }
        EXPECT_EQ(handlersOf(*t), handlers);
    }
}
