#pragma once
// The game's scenes by build index, with the level buttons and the next-level chain. content/
// build.json lists the same indices and names (a test holds the two together); the home menu's
// level buttons and the end-panel handlers are generated from this table.
#include <array>
#include <optional>
#include <string_view>

namespace tv {

struct GameScene {
    int buildIndex;
    std::string_view name;        // the scene's name in build.json
    std::string_view homeButton;  // HomeButtons handler that loads it; empty for the menus
    char letter;                  // AdsScript's letter; 0 for the menus
    int next;                     // build index the next-level handler loads; -1 for the menus
};

inline constexpr int kHomeScene = 0;
inline constexpr int kLevelListScene = 1;
inline constexpr int kFirstLevelScene = 2;

// The trolley series runs 2-6 then 17-21 and wraps to 2; cultivator 5 leads back to cultivator 1.
// clang-format off
inline constexpr std::array<GameScene, 22> kGameScenes{{
    {0,  "Home",        "",                    0,   -1},
    {1,  "Levels",      "",                    0,   -1},
    {2,  "Trolley1",    "LevelOne",            'A', 3},
    {3,  "Trolley2",    "LevelTwo",            'B', 4},
    {4,  "Trolley3",    "LevelThree",          'C', 5},
    {5,  "Trolley4",    "LevelFour",           'D', 6},
    {6,  "Trolley5",    "LevelFive",           'E', 17},
    {7,  "Rotavator1",  "RotarLevelone",       'F', 8},
    {8,  "Rotavator2",  "RotarLeveltwo",       'G', 9},
    {9,  "Rotavator3",  "RotarLevelthree",     'H', 10},
    {10, "Rotavator4",  "RotarLevelfour",      'I', 11},
    {11, "Rotavator5",  "RotarLevelfive",      'J', 12},
    {12, "Cultivator1", "CultivatorLevelone",  'K', 13},
    {13, "Cultivator2", "CultivatorLeveltwo",  'L', 14},
    {14, "Cultivator3", "CultivatorLevelthree",'M', 15},
    {15, "Cultivator4", "CultivatorLevelfour", 'N', 16},
    {16, "Cultivator5", "CultivatorLevelfive", 'O', 12},
    {17, "Trolley6",    "TrollyLevelSix",      'P', 18},
    {18, "Trolley7",    "TrollyLevelSeven",    'Q', 19},
    {19, "Trolley8",    "TrollyLevelEight",    'R', 20},
    {20, "Trolley9",    "TrollyLevelNine",     'S', 21},
    {21, "Trolley10",   "TrollyLevelTen",      'T', 2},
}};
// clang-format on

inline constexpr int kLevelCount = int(kGameScenes.size()) - kFirstLevelScene;

constexpr bool gameScenesConsistent() {
    for (size_t i = 0; i < kGameScenes.size(); ++i) {
        const GameScene& s = kGameScenes[i];
        if (s.buildIndex != int(i)) return false;
        const bool level = s.buildIndex >= kFirstLevelScene;
        if (level != (s.letter != 0) || level != !s.homeButton.empty()) return false;
        if (level && (s.letter != 'A' + (s.buildIndex - kFirstLevelScene))) return false;
        if (level && (s.next < kFirstLevelScene || s.next >= int(kGameScenes.size()))) return false;
        if (!level && s.next != -1) return false;
    }
    return true;
}
static_assert(gameScenesConsistent(), "kGameScenes: indices in order, letters A-T, next inside the levels");

// Scenes in build.json past the levels: loaded by name, never by a level button or the next-level
// chain. Their indices only keep the table's rows unique.
struct ExtraScene {
    int buildIndex;
    std::string_view name;
};
inline constexpr std::array<ExtraScene, 4> kExtraScenes{{
    {40, "DriveYard"},       // a yard to drive the vehicle controller's rig in
    {22, "Garage"},          // the shop path: reached from the home menu
    {23, "MainLevel"},       // the open farm map the garage drives off to by day
    {24, "MainLevelNight"},  // and by night
}};

// Level k (0 = letter A = build index 2).
constexpr const GameScene& levelScene(int k) { return kGameScenes[size_t(kFirstLevelScene + k)]; }

}  // namespace tv
