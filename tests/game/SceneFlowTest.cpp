/*
 * Checks which scene each menu or level button leads to, and that the content's scene table agrees
 * with the code's. The fixture tests press a handler by name on a newly made component, let a
 * frame pass and compare the build index that results, while indicators, store addresses and the
 * quit request are read directly. The last test uses no fixture: it matches the table's rows
 * against the code's lists, then loads each row's file in an engine of its own. Build indices tie
 * the two halves together, so moving a scene affects both.
 */
#include <gtest/gtest.h>

#include <set>

#include "GameFixture.h"
#include "GameTypes.h"
#include "game/AdsScript.h"
#include "game/HomeButtons.h"
#include "game/LoadingShowing.h"
#include "game/MainMenu.h"
#include "platform/core/Log.h"
#include "platform/scene_io/ContentSource.h"
#include "platform/scene_io/SceneFileLoader.h"
#include "platform/scene_io/SceneTable.h"
#include "platform/setup/PlatformSetup.h"

using namespace tv;
using namespace tv::test;

namespace {

struct SceneFlowTest : GameTest {
    // Presses `handler` of a fresh T in the current scene; the build index that loads after.
    template <class T>
    int pressOn(const std::string& handler) {
        auto* c = make("Buttons")->addComponent<T>();
        press(*c, handler);
        return sceneAfterFrame();
    }
};

}  // namespace

TEST_F(SceneFlowTest, NextLevelFollowsTheChainWithItsThreeIrregularLinks) {
    const std::string letters = "ABCDEFGHIJKLMNOPQRST";
    // Entry k is where level k's NextLevel leads, the level itself being scene 2 + k. The plain
    // rule is k + 3; E (k = 4) gives 17 instead of 7, O (k = 14) gives 12 instead of 17, and T (k
    // = 19) wraps to 2 instead of 22.
    const int expected[20] = {3, 4, 5, 6, 17, 8, 9, 10, 11, 12, 13, 14, 15, 16, 12, 18, 19, 20, 21, 2};
    for (int k = 0; k < 20; ++k) {
        SCOPED_TRACE(letters[size_t(k)]);
        EXPECT_EQ(pressOn<AdsScript>(std::string("NextLevel") + letters[size_t(k)]), expected[k]);
        // Pressed in the scene that NextLevel just loaded, so the target must come from the letter
        // and not from the current scene: after NextLevelA has led to 3, RetryGameA must still
        // give 2.
        EXPECT_EQ(pressOn<AdsScript>(std::string("RetryGame") + letters[size_t(k)]), 2 + k);
    }
    EXPECT_EQ(pressOn<AdsScript>("NextLevelE"), 17);
    EXPECT_EQ(pressOn<AdsScript>("NextLevelO"), 12);
    EXPECT_EQ(pressOn<AdsScript>("NextLevelT"), 2);
    EXPECT_EQ(pressOn<AdsScript>("RetryGameF"), 7);
    EXPECT_EQ(pressOn<AdsScript>("Home"), 0);
}

TEST_F(SceneFlowTest, AdsScriptHasExactlyHomeAndFortyLevelHandlers) {
    const TypeInfo* t = engine.types().find("AdsScript");
    ASSERT_NE(t, nullptr);
    // Home plus 20 letters with two handlers each: 1 + 2 * 20 = 41. U is the first letter past the
    // last level.
    EXPECT_EQ(t->handlers.size(), 41u);
    EXPECT_EQ(t->findHandler("RetryGameU"), nullptr);
    EXPECT_EQ(t->findHandler("NextLevelU"), nullptr);
}

TEST_F(SceneFlowTest, HomeButtonsLoadTheirScenesWithNoCoinsAndNoProgress) {
    // The store has to start empty: it shows that no saved progress is needed to open a level, and
    // gives the same check after the loop its meaning.
    ASSERT_TRUE(kv->dump().empty());
    struct Case {
        const char* handler;
        int scene;
    } cases[] = {
        {"Homepressed", 0},          {"Levelspressed", 1},        {"LevelOne", 2},
        {"LevelTwo", 3},             {"LevelThree", 4},           {"LevelFour", 5},
        {"LevelFive", 6},            {"RotarLevelone", 7},        {"RotarLeveltwo", 8},
        {"RotarLevelthree", 9},      {"RotarLevelfour", 10},      {"RotarLevelfive", 11},
        {"CultivatorLevelone", 12},  {"CultivatorLeveltwo", 13},  {"CultivatorLevelthree", 14},
        {"CultivatorLevelfour", 15}, {"CultivatorLevelfive", 16}, {"TrollyLevelSix", 17},
        {"TrollyLevelSeven", 18},    {"TrollyLevelEight", 19},    {"TrollyLevelNine", 20},
        {"TrollyLevelTen", 21},
    };
    for (const Case& c : cases) EXPECT_EQ(pressOn<HomeButtons>(c.handler), c.scene) << c.handler;
    EXPECT_TRUE(kv->dump().empty()) << "no handler here touches the store";
    auto* h = make("Buttons")->addComponent<HomeButtons>();
    h->Quitpressed();
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(SceneFlowTest, StoreLinksKeepTheirFixedPathAndQuery) {
    auto* h = make("Buttons")->addComponent<HomeButtons>();
    h->storeUrl = "https://apps.example/";
    h->farmingGameId = "com.maker.farm";
    h->developerId = "Maker";
    // The game ids here and in the truck address are not among the fields set above. The base
    // address already ends in a slash, so the path is joined without another.
    EXPECT_EQ(h->rateUsAddress(), "https://apps.example/store/apps/details?id=com.QuilmarshGames.Tillverra");
    EXPECT_EQ(h->farmingGameAddress(), "https://apps.example/store/apps/details?id=com.maker.farm&hl=en_IN&gl=US");
    EXPECT_EQ(h->truckGameAddress(), "https://apps.example/store/apps/details?id=com.Quilmarsh.Haulbrook&hl=en");
    EXPECT_EQ(h->allGamesAddress(), "https://apps.example/store/apps/dev?id=Maker&hl=en");
}

TEST_F(SceneFlowTest, LoadingIndicatorsShowBeforeTheLoad) {
    GameObject* text = make("LoadingText");
    text->setActive(false);
    auto* ls = make("Buttons")->addComponent<LoadingShowing>();
    ls->LoadingText = text;
    ls->OnLevelsPressed();
    EXPECT_TRUE(text->activeSelf());

    GameObject* loading = make("Loading");
    loading->setActive(false);
    auto* menu = make("Menu")->addComponent<MainMenu>();
    menu->Loading = loading;
    {
        // The capture must exist before the call whose message it is to catch.
        LogCapture log;
        menu->LoadLevel("Nowhere");
        EXPECT_FALSE(loading->activeSelf()) << "no indicator over a menu that stays";
        EXPECT_TRUE(log.contains("Nowhere"));
        // -1 stands for no scene having loaded.
        EXPECT_EQ(sceneAfterFrame(), -1);
    }
    menu->LoadLevel("Rotavator2");
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_EQ(sceneAfterFrame(), 8);
    // A scene has loaded since the first menu was made, so Exit is called on a new one and not
    // through the old pointer.
    menu = make("Menu")->addComponent<MainMenu>();
    menu->Exit();
    EXPECT_TRUE(engine.quitRequested());
}

// The content's build.json and the code's table are one scene table.
TEST(SceneTableContent, BuildJsonMatchesTheGameScenes) {
    DirectoryContent content(TV_CONTENT_DIR);
    std::vector<SceneEntry> table;
    std::vector<LoadError> errors;
    ASSERT_TRUE(readSceneTable(content, table, errors)) << (errors.empty() ? "" : errors.front().text());
    // Equal sizes, distinct indices and a match for each row together prove that no scene of the
    // code is missing from the content, which the row checks alone would not show.
    ASSERT_EQ(table.size(), kGameScenes.size() + kExtraScenes.size());
    std::set<int> seen;
    for (const SceneEntry& e : table) {
        // Stops the test before a negative index could pass the size comparison below and be cast
        // to a huge size_t.
        ASSERT_GE(e.buildIndex, 0);
        EXPECT_TRUE(seen.insert(e.buildIndex).second);
        if (e.buildIndex < int(kGameScenes.size())) {
            EXPECT_EQ(e.name, kGameScenes[size_t(e.buildIndex)].name) << e.buildIndex;
            continue;
        }
        bool listed = false;
        // An extra scene is found by index and name together, wherever it stands in its list.
        for (const ExtraScene& x : kExtraScenes) listed |= x.buildIndex == e.buildIndex && x.name == e.name;
        EXPECT_TRUE(listed) << e.name << " at " << e.buildIndex << " is neither a game scene nor an extra one";
    }
    // Every row names a scene file that loads, with every type the game registers.
    Engine engine;
    // Types and assets are registered before the loader reads any scene file.
    registerPlatformTypes(engine.types());
    registerGameTypes(engine.types());
    registerPlatformAssets(engine);
    registerGameAssets(engine);
    SceneFileLoader loader(engine, content);
    for (const SceneEntry& e : table) {
        // Cleared for each row so that a failure reports its own error. The check does not stop
        // the loop, so one run names every file that fails.
        errors.clear();
        EXPECT_NE(loader.load(e, errors), nullptr) << e.file << (errors.empty() ? "" : ": " + errors.front().text());
    }
}
