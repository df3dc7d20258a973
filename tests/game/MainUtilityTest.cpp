/*
 * Covers the seeding MainUtility does when it wakes, its developer keys and the handlers that
 * buttons call. Most tests create the component with wake and then read the fixture's store, where
 * FirstRun holding 3 marks it as seeded. Key events are only queued when pushed, so a frame has to
 * run before their effect can be checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "GameFixture.h"
#include "game/MainUtility.h"
#include "platform/core/Log.h"
#include "platform/input/Keys.h"

using namespace tv;
using namespace tv::test;

namespace {

using Dump = std::vector<std::pair<std::string, std::string>>;

struct MainUtilityTest : GameTest {
    MainUtility* wake(int startingScore = 1400) {
        GameObject* o = make("Utility");
        // Inactive while the component is added and its field set, so startingScore is in place
        // before the component wakes and seeds the store.
        o->setActive(false);
        auto* u = o->addComponent<MainUtility>();
        u->startingScore = startingScore;
        o->setActive(true);
        return u;
    }
};

struct PlayerBuildTest : GameTest {
    PlayerBuildTest() : GameTest(false) {}
};

}  // namespace

TEST_F(MainUtilityTest, FreshInstallStoresTheFirstRunDefaultsAndNothingElse) {
    wake();
    const Dump expected = {{"AmbientSound", "3"}, {"AmplifyColor", "3"}, {"Coins", "1400"}, {"FirstRun", "3"},
                           {"Level0", "3"},       {"Sea", "3"},          {"Truck0", "3"},    {"ViewDistance", "430.0"}};
    // The whole store is compared, so one extra key fails too; 430.0 also shows the value was
    // stored as a float, against the plain 3 of an int.
    EXPECT_EQ(kv->dump(), expected);
    GameStore s = store();
    EXPECT_TRUE(s.isOn(StoreKey::Level, 0));
    EXPECT_TRUE(s.isOn(StoreKey::Truck, 0));
    EXPECT_FALSE(s.isOn(StoreKey::Level, 1));
    EXPECT_EQ(s.getFloat(StoreKey::ViewDistance), 430.0f);
}

TEST_F(MainUtilityTest, FirstRunHoldingOneSeedsAgainButKeepsPurchases) {
    GameStore s = store();
    // Not the seeded mark 3, so waking seeds as on a fresh install, over what is already stored.
    s.setInt(StoreKey::FirstRun, 1);
    s.setInt(StoreKey::Coins, 90000);
    s.setOn(StoreKey::Level, true, 5);
    s.setOn(StoreKey::Truck, true, 3);
    s.setOn(StoreKey::NightMode, true);
    s.setInt(StoreKey::Bloom, 0);
    wake(250);
    EXPECT_EQ(s.getInt(StoreKey::FirstRun), 3);
    EXPECT_EQ(s.getInt(StoreKey::Coins), 250) << "the balance is reset to startingScore";
    EXPECT_TRUE(s.isOn(StoreKey::Level, 5));
    EXPECT_TRUE(s.isOn(StoreKey::Truck, 3));
    EXPECT_TRUE(s.isOn(StoreKey::NightMode));
    EXPECT_TRUE(kv->hasKey("Bloom")) << "other settings are not touched";
}

TEST_F(MainUtilityTest, ASeededStoreIsLeftAloneEvenWithNoCoins) {
    GameStore s = store();
    s.setInt(StoreKey::FirstRun, 3);
    s.setInt(StoreKey::Coins, 0);
    wake();
    EXPECT_EQ(s.getInt(StoreKey::Coins), 0);
    EXPECT_FALSE(kv->hasKey("Level0"));
    // FirstRun and Coins, the two written above, with nothing added.
    EXPECT_EQ(kv->dump().size(), 2u);
}

TEST_F(MainUtilityTest, DeveloperKeys) {
    // Each press of E adds 14000, so one gives 1400 + 14000 = 15400. With H in the same frame the
    // balance ends at 14000, so the store is emptied before E adds.
    struct Case {
        const char* what;
        std::vector<std::vector<int>> frames;  // keys held, frame by frame
        int coins;
        bool seeded;  // "FirstRun" still 3 afterwards
        int logLines;
    } cases[] = {
        {"E once", {{Key::E}}, 1400 + 14000, true, 0},
        {"E twice", {{Key::E}, {}, {Key::E}}, 1400 + 28000, true, 0},
        {"H empties the store", {{Key::H}}, 0, false, 1},
        {"H and E in one frame", {{Key::H, Key::E}}, 14000, false, 1},
        {"E held adds once", {{Key::E}, {Key::E}, {Key::E}}, 1400 + 14000, true, 0},
        {"other keys", {{Key::G, Key::Space}}, 1400, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kv->deleteAll();
        // A new scene drops the utility of the previous case, which would otherwise answer the
        // keys as well.
        engine.newScene("Fixture");
        wake();
        engine.frame(kFrame);
        LogCapture log;
        std::set<int> held;
        for (const auto& keys : c.frames) {
            // Walks a copy, because keys are erased from held inside the loop.
            for (int k : std::set<int>(held))
                if (std::find(keys.begin(), keys.end(), k) == keys.end()) keyUp(k), held.erase(k);
            // insert reports true just for a key not yet held, so a key listed in consecutive
            // frames sends one KeyDown.
            for (int k : keys)
                if (held.insert(k).second) keyDown(k);
            engine.frame(kFrame);
        }
        // Releases what is left, so the next case starts with no key down.
        for (int k : held) keyUp(k);
        engine.frame(kFrame);
        GameStore s = store();
        EXPECT_EQ(s.getInt(StoreKey::Coins), c.coins);
        EXPECT_EQ(s.getInt(StoreKey::FirstRun) == 3, c.seeded);
        EXPECT_EQ(log.lines(), c.logLines) << log.text();
        // Emptying the store does not seed it again on the spot; that waits for the next wake.
        if (!c.seeded) {
            EXPECT_FALSE(kv->hasKey("Level0"));
        }
    }
}

TEST_F(MainUtilityTest, AfterHTheNextWakeSeedsAgain) {
    wake();
    store().setInt(StoreKey::Coins, 77);
    keyDown(Key::H);
    engine.frame(kFrame);
    EXPECT_EQ(store().getInt(StoreKey::FirstRun), 0);
    engine.newScene("Next");
    wake();
    EXPECT_EQ(store().getInt(StoreKey::Coins), 1400);
}

TEST_F(PlayerBuildTest, DeveloperKeysDoNothing) {
    GameObject* o = make("Utility");
    o->addComponent<MainUtility>();
    // Written after the component has woken, since its seeding would overwrite the coins.
    store().setInt(StoreKey::Coins, 500);
    store().setOn(StoreKey::Level, true, 7);
    engine.frame(kFrame);
    keyDown(Key::H);
    keyDown(Key::E);
    engine.frame(kFrame);
    EXPECT_EQ(store().getInt(StoreKey::Coins), 500);
    EXPECT_TRUE(store().isOn(StoreKey::Level, 7));
    EXPECT_EQ(store().getInt(StoreKey::FirstRun), 3);
}

TEST_F(MainUtilityTest, ShowHideAndToggleActOnTheObjectsOwnFlag) {
    auto* u = wake();
    GameObject* parent = make("Panel");
    GameObject* child = make("Button", parent);
    GameObject* lone = make("Lone");
    u->SetFalse(lone);
    EXPECT_FALSE(lone->activeSelf());
    u->SetTrue(lone);
    EXPECT_TRUE(lone->activeSelf());
    u->ToggleObject(lone);
    EXPECT_FALSE(lone->activeSelf());
    u->ToggleObject(lone);
    EXPECT_TRUE(lone->activeSelf());

    // Own flag set, parent hidden: the toggle clears the flag, and the child stays hidden after.
    parent->setActive(false);
    u->ToggleObject(child);
    EXPECT_FALSE(child->activeSelf());
    parent->setActive(true);
    EXPECT_FALSE(child->activeInHierarchy());

    u->SetTrue(nullptr);  // an empty binding is the scene's fault, not a crash
    u->ToggleObject(nullptr);
}

TEST_F(MainUtilityTest, LoadLevelByNameAndExit) {
    auto* u = wake();
    u->LoadLevel("Cultivator3");
    EXPECT_EQ(sceneAfterFrame(), 14);
    // The load replaced the scene and the old utility with it, so a new one is needed. The failed
    // load below leaves the scene in place, and u with it for Exit.
    u = wake();
    {
        LogCapture log;
        u->LoadLevel("NoSuchScene");
        EXPECT_EQ(sceneAfterFrame(), -1);
        EXPECT_TRUE(log.contains("NoSuchScene"));
    }
    u->Exit();
    EXPECT_TRUE(engine.quitRequested());
}
