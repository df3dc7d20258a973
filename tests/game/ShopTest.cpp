// The shop path: the level list with its locks and prices, the garage stand, paint and upgrades.
// Each case builds the few objects the behaviour reaches, presses handlers as buttons would and
// checks the store and what shows.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "GameFixture.h"
#include "game/ColorLoader.h"
#include "game/ColorPicker.h"
#include "game/LevelRecord.h"
#include "game/LevelSelect.h"
#include "game/MainUtility.h"
#include "game/UpgradeSystem.h"
#include "game/VehicleSelect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Material.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

using namespace tv;
using namespace tv::test;

namespace {

// Follows a player from the level list to the road: buying a level, paging through the garage,
// painting, upgrading and driving off. Three fixtures build the objects for their part, and the
// open of each links a component while it is inactive, activates it and runs one frame. The
// components share state through the store: paging writes the current tractor, and paint and
// upgrades go to the tractor named there. A flag is stored as 3 when on, and a stray 1 reads as
// off. The last two fixtures repeat purchases on a file store that runs out of room between two
// writes.
constexpr int kLevels = 4;

// Fixture for the level list. Its members are built in the order they are declared and after
// GameTest, whose make they call. The garage and the shop start hidden, so either one showing is
// the result of a press. The vectors locks and times grow with each open; a test that opens more
// than once clears them first, or indices 0 to 3 would still refer to the earlier widgets.
struct LevelSelectTest : GameTest {
    GameObject* list = make("LevelList");
    GameObject* garage = make("Garage");
    GameObject* shop = make("Shop");
    Text* coins = make("Coins")->addComponent<Text>();
    Toggle* night = make("NightToggle")->addComponent<Toggle>();
    std::vector<GameObject*> locks;
    std::vector<Text*> times;

    // The store can be handed in, so that a derived fixture can run the same screen on disk.
    explicit LevelSelectTest(std::unique_ptr<KeyValueStore> store = KeyValueStore::openInMemory())
        : GameTest(std::move(store)) {
        garage->setActive(false);
        shop->setActive(false);
    }

    // The list with these prices; started by one frame.
    LevelSelect* open(std::vector<int> prices = {0, 500, 900, 1400}) {
        GameObject* o = make("Menu");
        // Inactive until the links are set, so that the component starts with all of them in
        // place.
        o->setActive(false);
        auto* s = o->addComponent<LevelSelect>();
        // Four locks and times are made whatever the number of prices, so a shorter price list
        // leaves levels that have a lock but no price.
        for (int i = 0; i < kLevels; ++i) {
            locks.push_back(make("Lock" + std::to_string(i)));
            times.push_back(make("Best" + std::to_string(i))->addComponent<Text>());
        }
        s->Locks.assign(locks.begin(), locks.end());
        s->bestTime.assign(times.begin(), times.end());
        s->levelValues = std::move(prices);
        s->TotalCoins = coins;
        s->Shop = shop;
        s->LevelSelectMenu = list;
        s->CarSelectMenu = garage;
        s->nightMode = night;
        o->setActive(true);
        engine.frame(kFrame);
        return s;
    }
    bool onList() const { return list->activeSelf() && !garage->activeSelf(); }
};

}  // namespace

// Minutes pass through with their fraction, so 3.5 gives "03.5". Seconds are cut and not rounded:
// 7.9 gives 07 and 59.99 gives 59.
TEST(LevelSelectText, BestTimeKeepsTheMinutesAsStoredAndDropsTheSecondsFraction) {
    struct Case {
        float m, s;
        const char* text;
    } cases[] = {
        {3, 7.9f, "Best Time 03:07"},  {12, 45, "Best Time 12:45"}, {0, 0, "Best Time 00:00"},
        {3.5f, 0.2f, "Best Time 03.5:00"}, {0, 59.99f, "Best Time 00:59"}, {10, 9, "Best Time 10:09"},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelSelect::bestTimeText(c.m, c.s), c.text) << c.m << " " << c.s;
}

// The level list's own short form cuts the fraction like the task list does, so one run never
// reads as two different seconds on the two lists.
TEST(LevelSelectText, TheLevelListsShortTimeCutsTheFractionAsTheTaskListDoes) {
    // The seconds are cut, then split: 118.7 becomes 118, which is 1 minute and 58 seconds. There
    // is no hour part, so 3600 reads 60:00. Zero, negative, not-a-number and huge values give no
    // text, yet 0.4 counts as a time and gives 0:00.
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {
        {118.7f, "1:58"}, {59.99f, "0:59"}, {65.2f, "1:05"}, {0.4f, "0:00"}, {3600.0f, "60:00"},
        {0.0f, ""},       {-3.0f, ""},      {std::nanf(""), ""},            {1e30f, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelProgress::timeText(c.seconds), c.text) << c.seconds;
}

TEST_F(LevelSelectTest, StartShowsBalanceLocksBestTimesAndTheNightChoice) {
    GameStore s = store();
    s.setInt(StoreKey::Coins, 730);
    // The setters take the value first and the level index last, so setOn(Level, true, 3) unlocks
    // level 3 and setFloat(Minutes, 3, 3) stores 3 minutes for level 3.
    s.setOn(StoreKey::Level, true, 0);
    s.setInt(StoreKey::Level, 1, 1);  // a stray 1 is not unlocked
    s.setOn(StoreKey::Level, true, 3);
    s.setFloat(StoreKey::Minutes, 3, 3);
    s.setFloat(StoreKey::Seconds, 7.9f, 3);
    s.setOn(StoreKey::NightMode, true);
    open();
    EXPECT_EQ(coins->text, "730");
    EXPECT_FALSE(locks[0]->activeSelf());
    EXPECT_TRUE(locks[1]->activeSelf());
    // Level 2 was not written at all, and a missing key counts as locked.
    EXPECT_TRUE(locks[2]->activeSelf());
    EXPECT_FALSE(locks[3]->activeSelf());
    // No time was stored for level 0, so both parts read 0 and the text is still written.
    EXPECT_EQ(times[0]->text, "Best Time 00:00");
    EXPECT_EQ(times[3]->text, "Best Time 03:07");
    EXPECT_TRUE(night->isOn);
}

TEST_F(LevelSelectTest, NightModeHoldingOneShowsTheSwitchOff) {
    // The switch starts on, so that finding it off afterwards is the work of the start step.
    night->setIsOnWithoutNotify(true);
    store().setInt(StoreKey::NightMode, 1);
    open();
    EXPECT_FALSE(night->isOn);
}

TEST_F(LevelSelectTest, PurchasesChargeThePriceOrShowTheShop) {
    struct Case {
        const char* what;
        int balance;
        int levelKey;  // what "Level2" holds before the press
        bool buys;
    } cases[] = {
        {"balance equal to the price", 900, 0, true},
        {"one coin short", 899, 0, false},
        {"key holding 1 counts as locked", 1000, 1, true},
        {"no coins at all", 0, 0, false},
    };
    // SelectLevel(2) meets the third price, 900: a balance of 900 buys and leaves 0, 899 opens the
    // shop, and 1000 leaves 100.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameStore s = store();
        // The rounds share one scene, so the store, the shop and the widget lists are put back by
        // hand. Without the two clears, index 2 would still be the first round's lock.
        s.deleteAll();
        s.setInt(StoreKey::Coins, c.balance);
        s.setInt(StoreKey::Level, c.levelKey, 2);
        shop->setActive(false);
        locks.clear();
        times.clear();
        LevelSelect* sel = open();
        sel->SelectLevel(2);
        EXPECT_EQ(s.isOn(StoreKey::Level, 2), c.buys);
        EXPECT_EQ(s.getInt(StoreKey::Coins), c.buys ? c.balance - 900 : c.balance);
        EXPECT_EQ(coins->text, std::to_string(c.buys ? c.balance - 900 : c.balance));
        EXPECT_EQ(locks[2]->activeSelf(), !c.buys);
        EXPECT_EQ(shop->activeSelf(), !c.buys);
        EXPECT_TRUE(onList()) << "neither buying nor the shop opens the garage";
        // Buying only unlocks. The level is chosen by a later press, so LevelID is still missing
        // and reads 0.
        EXPECT_EQ(s.getInt(StoreKey::LevelID), 0);
    }
}

TEST_F(LevelSelectTest, TheSecondPressOpensTheGarageAndStoresTheLevelWithoutCharging) {
    GameStore s = store();
    s.setInt(StoreKey::Coins, 1200);
    LevelSelect* sel = open();
    // The first press pays 500 of the 1200 and leaves the list showing. The second finds the level
    // unlocked and moves on to the garage.
    sel->SelectLevel(1);
    EXPECT_TRUE(onList());
    EXPECT_EQ(s.getInt(StoreKey::Coins), 700);
    sel->SelectLevel(1);
    EXPECT_FALSE(list->activeSelf());
    EXPECT_TRUE(garage->activeSelf());
    EXPECT_EQ(s.getInt(StoreKey::LevelID), 1);
    EXPECT_EQ(s.getInt(StoreKey::Coins), 700) << "an unlocked level costs nothing";
    EXPECT_FALSE(shop->activeSelf());
}

TEST_F(LevelSelectTest, AfterTheFirstRunLevelZeroOpensWhateverItsPrice) {
    GameObject* u = make("Utility");
    u->setActive(false);
    // Set before activation, because the utility's wake writes the starting balance to the store.
    // 10 coins cannot pay 99999, so the garage opening shows that the first run unlocked level 0.
    u->addComponent<MainUtility>()->startingScore = 10;
    u->setActive(true);
    LevelSelect* sel = open({99999, 500, 900, 1400});
    sel->SelectLevel(0);
    EXPECT_TRUE(garage->activeSelf());
    EXPECT_EQ(store().getInt(StoreKey::Coins), 10);
    EXPECT_FALSE(shop->activeSelf());
}

TEST_F(LevelSelectTest, ALevelPastTheListChangesNothing) {
    store().setInt(StoreKey::Coins, 5000);
    LevelSelect* sel = open({0, 500});  // fewer prices than locks
    // Captured only after opening, so the count covers the four presses alone, one line for each.
    LogCapture log;
    // Id 2 has a lock but no price and is refused, so a lock alone is not enough. The balance of
    // 5000 rules out a plain lack of coins.
    for (int id : {-1, 2, kLevels, 99}) sel->SelectLevel(id);
    EXPECT_EQ(store().getInt(StoreKey::Coins), 5000);
    EXPECT_TRUE(onList());
    EXPECT_FALSE(shop->activeSelf());
    EXPECT_EQ(log.lines(), 4);
}

TEST_F(LevelSelectTest, NightModeStoresTheSwitchAsItStandsAtTheEndOfTheFrame) {
    LevelSelect* sel = open();
    night->isOn = true;
    sel->SetNightMode();
    EXPECT_EQ(store().getInt(StoreKey::NightMode), 0) << "nothing is stored before the frame ends";
    night->isOn = false;  // a second change in the same frame
    night->isOn = true;
    engine.frame(kFrame);
    EXPECT_EQ(store().getInt(StoreKey::NightMode), 3);
    // Here the handler runs before the switch changes. The 0 stored afterwards is the state at the
    // end of the frame, not the state at the call.
    sel->SetNightMode();
    night->isOn = false;
    engine.frame(kFrame);
    EXPECT_EQ(store().getInt(StoreKey::NightMode), 0);
}

// ---------------------------------------------------------------------------------------------

namespace {

// A garage with three tractor templates under a hidden parent, each with a loader on its own
// paint material, and a stand a little off the origin.
struct GarageTest : GameTest {
    static constexpr int kTractors = 3;
    std::vector<Color> colors{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {1, 0, 1, 1},
                              {0, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}};
    // One material for each tractor. A template's loader points at its own entry, so paint[i]
    // shows which tractor was painted.
    Material paint[kTractors];
    GameObject* templates = nullptr;
    std::vector<GameObject*> vehicles;
    GameObject* stand = nullptr;
    GameObject* lock = nullptr;
    GameObject* buy = nullptr;
    GameObject* shop = nullptr;
    GameObject* loading = nullptr;
    Text* score = nullptr;
    Text* value = nullptr;

    GarageTest() {
        // The ids 23 and 24 are what the driving-off test expects back, and the scenes are found
        // by the names entered here.
        std::vector<SceneEntry> table = engine.sceneTable();
        table.push_back({22, "Garage", "scenes/garage.json"});
        table.push_back({23, "MainLevel", "scenes/mainlevel.json"});
        table.push_back({24, "MainLevelNight", "scenes/mainlevel_night.json"});
        engine.setSceneTable(std::move(table));
        build();
    }

    // The garage's objects in the current scene (again after a scene change: a later visit).
    void build() {
        templates = make("Templates");
        // Under an inactive parent the templates are not active either, so onStand, which finds
        // only active objects with the tag, returns the copies alone.
        templates->setActive(false);
        vehicles.clear();
        for (int i = 0; i < kTractors; ++i) {
            GameObject* t = make("Tractor" + std::to_string(i), templates);
            t->setTag("Player");
            GameObject* body = make("Body", t);
            auto* loader = body->addComponent<ColorLoader>();
            loader->Colors = colors;
            loader->mat = &paint[i];
            // The id is the tractor's index as text. The loader uses it to pick the stored colour
            // that belongs to this tractor.
            loader->CarID = std::to_string(i);
            vehicles.push_back(t);
        }
        stand = make("Stand");
        stand->transform().setPosition({4, 0, 2});
        lock = make("Lock");
        buy = make("Buy");
        shop = make("Shop");
        shop->setActive(false);
        loading = make("Loading");
        loading->setActive(false);
        score = make("Score")->addComponent<Text>();
        value = make("Value")->addComponent<Text>();
    }

    void revisit() {
        // The store outlives the scene, so the current tractor and what is owned carry over, while
        // build assigns the object pointers anew.
        engine.newScene("Garage");
        build();
    }

    VehicleSelect* open() {
        GameObject* o = make("Select");
        o->setActive(false);
        auto* v = o->addComponent<VehicleSelect>();
        v->vehicles.assign(vehicles.begin(), vehicles.end());
        v->point = stand;
        // Prices by tractor index, in step with vehicles: tractor 1 costs 1000 and tractor 2 costs
        // 2500.
        v->Values = {0, 1000, 2500};
        v->Lock = lock;
        v->Shop = shop;
        v->Buy = buy;
        v->TotalScore = score;
        v->VehicleValue = value;
        v->Loading = loading;
        // Only the night name is given; for the day scene the tests rely on the name the component
        // already holds.
        v->LevelNameNight = "MainLevelNight";
        o->setActive(true);
        engine.frame(kFrame);
        return v;
    }

    // The copies on show: every active object tagged "Player" outside the templates.
    std::vector<GameObject*> onStand() { return engine.scene()->findAllWithTag("Player"); }
};

}  // namespace

TEST_F(GarageTest, StartPutsACopyOfTheStoredTractorOnTheStandWithItsPriceAndLock) {
    GameStore s = store();
    s.setInt(StoreKey::Coins, 640);
    s.setInt(StoreKey::TruckID, 2);
    VehicleSelect* v = open();
    EXPECT_EQ(v->ID, 2);
    auto copies = onStand();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->name(), "Tractor2");
    // The copy carries its template's name, so only the pointer tells the two apart.
    EXPECT_NE(copies[0], vehicles[2]);
    EXPECT_FLOAT_EQ(copies[0]->transform().position().x, 4.0f);
    EXPECT_EQ(score->text, "640");
    EXPECT_EQ(value->text, "2500");
    EXPECT_TRUE(lock->activeSelf());
    EXPECT_TRUE(buy->activeSelf());
}

TEST_F(GarageTest, PagingStopsAtBothEndsButStoresAndReplacesTheCopyEveryTime) {
    store().setOn(StoreKey::Truck, true, 0);
    VehicleSelect* v = open();
    GameObject* first = onStand().at(0);
    // Nothing comes before tractor 0, so ID stays 0, yet the copy on the stand is replaced.
    v->PrevVehicle();
    engine.frame(kFrame);
    EXPECT_EQ(v->ID, 0);
    ASSERT_EQ(onStand().size(), 1u);
    // By now the object behind first may be destroyed; the pointer is compared and not read.
    EXPECT_NE(onStand()[0], first) << "a fresh copy of the same tractor";
    EXPECT_EQ(onStand()[0]->name(), "Tractor0");
    // Four steps from 0 go to 1, 2, 2 and 2. The single frame after them must leave one copy on
    // the stand.
    for (int i = 0; i < 4; ++i) v->NextVehicle();
    engine.frame(kFrame);
    EXPECT_EQ(v->ID, 2);
    EXPECT_EQ(store().getInt(StoreKey::TruckID), 2) << "stored even though tractor 2 is not owned";
    ASSERT_EQ(onStand().size(), 1u);
    GameObject* last = onStand()[0];
    EXPECT_EQ(last->name(), "Tractor2");
    v->NextVehicle();
    EXPECT_EQ(onStand().size(), 1u) << "the old copy is hidden at once, before it is destroyed";
    engine.frame(kFrame);
    EXPECT_EQ(v->ID, 2);
    EXPECT_NE(onStand().at(0), last);
    EXPECT_EQ(value->text, "2500");
    EXPECT_TRUE(lock->activeSelf());
    // A copy placed under the templates' parent would raise this count above 3 and be hidden along
    // with them.
    EXPECT_EQ(templates->transform().children().size(), size_t(kTractors)) << "templates stay where they are";
}

TEST_F(GarageTest, ATractorNotOwnedComesBackLockedAndCannotDriveOff) {
    VehicleSelect* v = open();
    // Paging alone stores 1 as the current tractor, which is how the later visit finds it again.
    v->NextVehicle();
    EXPECT_TRUE(lock->activeSelf());
    EXPECT_TRUE(buy->activeSelf());
    revisit();
    // build leaves the lock showing, so it is hidden first; otherwise the check below would pass
    // even if the start step did nothing.
    lock->setActive(false);
    v = open();
    EXPECT_EQ(v->ID, 1);
    EXPECT_EQ(onStand().at(0)->name(), "Tractor1");
    EXPECT_TRUE(lock->activeSelf());
    v->SelectVehicle();
    // -1 means that no scene was asked for.
    EXPECT_EQ(sceneAfterFrame(), -1);
    EXPECT_FALSE(loading->activeSelf());
}

TEST_F(GarageTest, ABalanceEqualToThePriceBuysAndOneShortShowsTheShop) {
    GameStore s = store();
    // One coin short shows the shop and keeps the 999; exactly 1000 buys and leaves 0. Upgrades
    // differ: there a balance equal to the price is not enough.
    s.setInt(StoreKey::Coins, 999);
    VehicleSelect* v = open();
    v->NextVehicle();
    v->BuyVehicle();
    EXPECT_TRUE(shop->activeSelf());
    EXPECT_FALSE(s.isOn(StoreKey::Truck, 1));
    EXPECT_EQ(s.getInt(StoreKey::Coins), 999);
    shop->setActive(false);
    s.setInt(StoreKey::Coins, 1000);
    v->BuyVehicle();
    EXPECT_FALSE(shop->activeSelf());
    EXPECT_TRUE(s.isOn(StoreKey::Truck, 1));
    EXPECT_EQ(s.getInt(StoreKey::Coins), 0);
    EXPECT_EQ(score->text, "0");
    EXPECT_FALSE(lock->activeSelf());
    EXPECT_FALSE(buy->activeSelf());
}

TEST_F(GarageTest, DrivingOffLoadsTheDayOrTheNightSceneByName) {
    struct Case {
        int nightMode;
        int scene;
    } cases[] = {{3, 24}, {0, 23}, {1, 23}};
    // Night needs the stored 3; a stray 1 drives off by day, just as 0 does.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nightMode);
        GameStore s = store();
        s.setOn(StoreKey::Truck, true, 0);
        s.setInt(StoreKey::NightMode, c.nightMode);
        s.setInt(StoreKey::TruckID, 0);
        loading->setActive(false);
        VehicleSelect* v = open();
        v->SelectVehicle();
        EXPECT_TRUE(loading->activeSelf());
        EXPECT_EQ(sceneAfterFrame(), c.scene);
        // Driving off has asked for another scene, so the next round gets a new garage before its
        // open.
        revisit();
    }
}

TEST_F(GarageTest, AStoredTractorOffTheListFallsBackToTractorZero) {
    // 3 is one past the last tractor and -1 lies before the first. Both ends have to be checked
    // before the index reaches the list.
    for (int stored : {3, 50, -1}) {
        SCOPED_TRACE(stored);
        store().setInt(StoreKey::TruckID, stored);
        // The rounds share a scene, so copies from earlier ones are hidden; onStand would count
        // them too.
        for (GameObject* o : onStand()) o->setActive(false);
        LogCapture log;
        VehicleSelect* v = open();
        EXPECT_EQ(v->ID, 0);
        EXPECT_EQ(store().getInt(StoreKey::TruckID), 0) << "paint and upgrades then name the tractor on the stand";
        ASSERT_EQ(onStand().size(), 1u);
        EXPECT_EQ(onStand()[0]->name(), "Tractor0");
        EXPECT_EQ(log.lines(), 1);
        // Takes this round's selector out of play before the next one opens.
        v->gameObject().setActive(false);
    }
}

TEST_F(GarageTest, PaintIsStoredForTheCurrentTractorAndShownOnTheStand) {
    store().setInt(StoreKey::TruckID, 2);  // not owned: paint still goes on
    open();
    auto* picker = make("Paint")->addComponent<ColorPicker>();
    // The picker is given the colours but no material. Only the loaders point at paint, so a
    // change in paint[2] has to come through one of them.
    picker->Colors = colors;
    picker->SetColor(4);
    EXPECT_EQ(store().getInt(StoreKey::TruckColor, 2), 4);
    EXPECT_EQ(paint[2].color(), colors[4]);
    EXPECT_EQ(paint[0].color(), Material().color());
    LogCapture log;
    // 8 is one past the last of the eight colours and -1 lies before the first. Each is refused
    // with one logged line, and the earlier choice stays.
    picker->SetColor(8);
    picker->SetColor(-1);
    EXPECT_EQ(store().getInt(StoreKey::TruckColor, 2), 4) << "a colour the list lacks is refused";
    EXPECT_EQ(paint[2].color(), colors[4]);
    EXPECT_EQ(log.lines(), 2);
}

TEST_F(GarageTest, TheLoaderAppliesOnlyTheFirstEightColoursAndOnlyThoseItHas) {
    struct Case {
        int stored;
        size_t colours;  // length of the loader's list
        bool applied;
        int logLines;
    } cases[] = {
        {0, 8, true, 0}, {7, 8, true, 0}, {8, 8, false, 0}, {8, 10, false, 0}, {-1, 8, false, 0},
        {5, 4, false, 1}, {3, 4, true, 0},
    };
    std::vector<Color> many = colors;
    many.push_back({0.5f, 0.5f, 0.5f, 1});
    many.push_back({0.2f, 0.2f, 0.2f, 1});
    // Two limits apply. An index outside 0 to 7 is ignored without a log line, even when the list
    // has ten colours. An index below eight that the list lacks, such as 5 with four colours, is
    // ignored with one line. 7 of 8 and 3 of 4 are the last entries that still apply.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + " of " + std::to_string(c.colours));
        store().setInt(StoreKey::TruckColor, c.stored, 1);
        Material mat;
        // A grey that is not in the list, so unchanged paint cannot be mistaken for an applied
        // colour.
        mat.setColor({0.3f, 0.3f, 0.3f, 1});
        GameObject* o = make("Tractor");
        o->setActive(false);
        auto* loader = o->addComponent<ColorLoader>();
        loader->Colors.assign(many.begin(), many.begin() + std::ptrdiff_t(c.colours));
        loader->mat = &mat;
        loader->CarID = "1";
        LogCapture log;
        o->setActive(true);
        engine.frame(kFrame);
        const Color kept{0.3f, 0.3f, 0.3f, 1};
        EXPECT_EQ(mat.color(), c.applied ? many[size_t(c.stored)] : kept);
        EXPECT_EQ(log.lines(), c.logLines);
        // The loader points at a Material local to this round, so its tractor is handed to destroy
        // before that Material goes out of scope.
        engine.scene()->destroy(o);
    }
}

TEST_F(GarageTest, ALoaderWhoseCarIdIsNoIndexLeavesThePaint) {
    // Colour 2 waits under index 0, so an id wrongly read as 0 would change the paint.
    store().setInt(StoreKey::TruckColor, 2, 0);
    // The whole text has to be an index: "1a" begins with a valid digit and is refused all the
    // same.
    for (const char* id : {"", "x1", "-1", "1a"}) {
        SCOPED_TRACE(id);
        Material mat;
        GameObject* o = make("Tractor");
        o->setActive(false);
        auto* loader = o->addComponent<ColorLoader>();
        loader->Colors = colors;
        loader->mat = &mat;
        loader->CarID = id;
        LogCapture log;
        o->setActive(true);
        engine.frame(kFrame);
        EXPECT_EQ(mat.color(), Material().color());
        EXPECT_EQ(log.lines(), 1);
        engine.scene()->destroy(o);
    }
}

// ---------------------------------------------------------------------------------------------

namespace {

// Fixture for the upgrade screen. The arrays level and price are indexed 0 for engine, 1 for speed
// and 2 for fuel, and open links them in that order. The shop and the panel start hidden, so
// either one showing is the result of a press.
struct UpgradeTest : GameTest {
    Text* score = make("Score")->addComponent<Text>();
    Text* level[3] = {make("E")->addComponent<Text>(), make("S")->addComponent<Text>(),
                      make("F")->addComponent<Text>()};
    Text* price[3] = {make("EP")->addComponent<Text>(), make("SP")->addComponent<Text>(),
                      make("FP")->addComponent<Text>()};
    GameObject* shop = make("Shop");
    GameObject* panel = make("UpgradePanel");

    explicit UpgradeTest(std::unique_ptr<KeyValueStore> store = KeyValueStore::openInMemory())
        : GameTest(std::move(store)) {
        shop->setActive(false);
        panel->setActive(false);
    }

    UpgradeSystem* open() {
        GameObject* o = make("Upgrades");
        o->setActive(false);
        auto* u = o->addComponent<UpgradeSystem>();
        u->ScoreTXT = score;
        u->EngineTXT = level[0];
        u->SpeedTXT = level[1];
        u->FuelTXT = level[2];
        u->enginePriceText = price[0];
        u->speedPriceText = price[1];
        u->fuelPriceText = price[2];
        // Entry k is the price of going from level k to k + 1, so at engine level 3 the next step
        // costs 400. Level 10 has no entry left, which is where the price text turns to
        // "Completed".
        for (int k = 0; k < 10; ++k) {
            u->enginePrice.push_back(100 * (k + 1));
            u->speedPrice.push_back(80 * (k + 1));
            u->fuelPrice.push_back(50 * (k + 1));
        }
        u->Shop = shop;
        o->setActive(true);
        engine.frame(kFrame);
        return u;
    }
};

}  // namespace

TEST_F(UpgradeTest, OpeningShowsTheCurrentTractorsLevelsAgainstTheMaximum) {
    GameStore s = store();
    // Upgrade levels are kept for each tractor. Tractor 4 has no fuel level stored, so it reads 0
    // and its first step costs 50, whatever tractor 0 has.
    s.setInt(StoreKey::TruckID, 4);
    s.setInt(StoreKey::Engine, 3, 4);
    s.setInt(StoreKey::Speed, 10, 4);
    s.setInt(StoreKey::Fuel, 7, 0);  // another tractor's
    s.setInt(StoreKey::Coins, 1234);
    open();
    EXPECT_EQ(score->text, "1234");
    EXPECT_EQ(level[0]->text, "3 /10");
    EXPECT_EQ(level[1]->text, "10 /10");
    EXPECT_EQ(level[2]->text, "0 /10");
    EXPECT_EQ(price[0]->text, "400 $");
    EXPECT_EQ(price[1]->text, "Completed");
    EXPECT_EQ(price[2]->text, "50 $");
}

TEST_F(UpgradeTest, TenStepsReachCompletedAndThenPressesDoNothing) {
    GameStore s = store();
    s.setInt(StoreKey::TruckID, 1);
    s.setInt(StoreKey::Coins, 100000);
    UpgradeSystem* u = open();
    int spent = 0;
    for (int k = 0; k < 10; ++k) {
        u->EngineUpgrade();
        spent += 100 * (k + 1);
        EXPECT_EQ(s.getInt(StoreKey::Engine, 1), k + 1);
        EXPECT_EQ(level[0]->text, std::to_string(k + 1) + " /10") << "the real maximum, not a fixed /7";
    }
    EXPECT_EQ(price[0]->text, "Completed");
    // The ten prices add up to 5500, so 94500 coins are left.
    EXPECT_EQ(s.getInt(StoreKey::Coins), 100000 - spent);
    EXPECT_EQ(score->text, std::to_string(100000 - spent));
    // An eleventh press finds no price. It must not charge, raise the level or open the shop.
    u->EngineUpgrade();
    EXPECT_EQ(u->tEngine, 10);
    EXPECT_EQ(s.getInt(StoreKey::Coins), 100000 - spent);
    EXPECT_EQ(s.getInt(StoreKey::Speed, 1), 0);
    EXPECT_FALSE(shop->activeSelf());
}

TEST_F(UpgradeTest, ABalanceEqualToThePriceShowsTheShop) {
    struct Case {
        int balance;
        bool buys;
    } cases[] = {{80, false}, {81, true}, {0, false}};
    // The balance has to be greater than the price: 80 against 80 opens the shop, while 81 buys
    // and leaves 1. After a purchase the text moves on to the second speed price, 160.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.balance);
        GameStore s = store();
        s.deleteAll();
        s.setInt(StoreKey::Coins, c.balance);
        shop->setActive(false);
        UpgradeSystem* u = open();
        u->SpeedUpgrade();
        // After deleteAll no tractor is stored, so the current one reads 0 and the step belongs to
        // tractor 0.
        EXPECT_EQ(s.getInt(StoreKey::Speed, 0), c.buys ? 1 : 0);
        EXPECT_EQ(s.getInt(StoreKey::Coins), c.buys ? c.balance - 80 : c.balance);
        EXPECT_EQ(shop->activeSelf(), !c.buys);
        EXPECT_EQ(price[1]->text, c.buys ? "160 $" : "80 $");
    }
}

TEST_F(UpgradeTest, AStepIsStoredForTheTractorCurrentWhenItIsBought) {
    GameStore s = store();
    s.setInt(StoreKey::Coins, 1000);
    UpgradeSystem* u = open();
    // The screen was opened for tractor 0 and the current tractor changes behind it. The purchase
    // reads the store again, so the step lands on tractor 2.
    s.setInt(StoreKey::TruckID, 2);
    u->FuelUpgrade();
    EXPECT_EQ(s.getInt(StoreKey::Fuel, 2), 1);
    EXPECT_EQ(s.getInt(StoreKey::Fuel, 0), 0);
}

TEST_F(UpgradeTest, ThePanelOpensOnlyForAnOwnedTractor) {
    GameStore s = store();
    s.setInt(StoreKey::TruckID, 1);
    UpgradeSystem* u = open();
    u->ToggleUpgradeMenu(panel);
    EXPECT_FALSE(panel->activeSelf());
    s.setInt(StoreKey::Truck, 1, 1);
    u->ToggleUpgradeMenu(panel);
    EXPECT_FALSE(panel->activeSelf()) << "a flag holding 1 is not owned";
    s.setOn(StoreKey::Truck, true, 1);
    u->ToggleUpgradeMenu(panel);
    EXPECT_TRUE(panel->activeSelf());
    // The same handler closes the panel on the next press.
    u->ToggleUpgradeMenu(panel);
    EXPECT_FALSE(panel->activeSelf());
}

// ---------------------------------------------------------------------------------------------
// A purchase is two writes to the disk (what is bought, the balance). Whatever stops the second
// (a full disk, the game killed between them) must not leave the coins spent and nothing bought.

namespace {

// A folder of its own for a file store, made before the fixture opens the store in it.
struct StoreFolder {
    std::string dir;
    StoreFolder() {
        // mkdtemp writes the generated name into this buffer, so it has to be a writable array and
        // not a pointer to a literal.
        char name[] = "/tmp/tv_purchase_XXXXXX";
        dir = mkdtemp(name) ? name : "";
    }
    ~StoreFolder() {
        // Given an error code, remove_all reports a file error through it instead of throwing out
        // of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// Runs `act` with room on the disk for exactly one more store write: every write after it fails.
void withOneWriteLeft(KeyValueStore& kv, const std::function<void()>& act) {
    // A probe write measures how much one write adds to the log, and the limit is set that much
    // above the size reached. If the probe took the log from 4000 to 8000 bytes, the limit would
    // be 12000: one more write of that size fits and the next does not.
    const std::string wal = kv.path() + "-wal";
    const auto before = std::filesystem::file_size(wal);
    // A failed ASSERT leaves only this function and not the test, so the callers check
    // savingFailed for themselves.
    ASSERT_TRUE(kv.setInt("Probe", 1));
    const auto after = std::filesystem::file_size(wal);
    ASSERT_GT(after, before) << "each write appends to the write-ahead log";
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // The limit holds for files written by the whole process, so it is in force only around act.
    // Only the soft value is lowered; the hard one stays, which allows the old value to be
    // restored.
    rlimit room = old;
    room.rlim_cur = after + (after - before);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &room), 0);
    act();
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &old), 0);
}

// StoreFolder is the first base, so it is also destroyed last: the folder is removed only after
// the fixture that uses the store is gone.
struct LevelPurchaseOnDisk : StoreFolder, LevelSelectTest {
    LevelPurchaseOnDisk() : LevelSelectTest(KeyValueStore::open(dir)) {}
};

struct UpgradeOnDisk : StoreFolder, UpgradeTest {
    UpgradeOnDisk() : UpgradeTest(KeyValueStore::open(dir)) {}
};

}  // namespace

TEST_F(LevelPurchaseOnDisk, ASecondWriteThatFailsNeverLeavesTheCoinsSpentAndTheLevelLocked) {
    store().setInt(StoreKey::Coins, 1000);
    // Opened before the limit is set, so that nothing the start step may write uses up the one
    // write that is left.
    LevelSelect* sel = open();
    withOneWriteLeft(*kv, [&] { sel->SelectLevel(2); });
    ASSERT_TRUE(kv->savingFailed()) << "the second write was meant to fail";
    // A second store on the same folder shows what reached the disk, not what the first one may
    // still hold in memory.
    auto kept = KeyValueStore::open(dir);
    ASSERT_TRUE(kept);
    GameStore disk(*kept);
    EXPECT_TRUE(disk.isOn(StoreKey::Level, 2)) << "the level is written before the coins";
    // The write that failed was the charge of 900, so the disk holds the unlocked level together
    // with the full balance.
    EXPECT_EQ(disk.getInt(StoreKey::Coins), 1000);
}

TEST_F(UpgradeOnDisk, ASecondWriteThatFailsNeverLeavesTheCoinsSpentAndTheStepUnbought) {
    store().setInt(StoreKey::Coins, 1000);
    store().setInt(StoreKey::TruckID, 3);
    UpgradeSystem* u = open();
    withOneWriteLeft(*kv, [&] { u->EngineUpgrade(); });
    ASSERT_TRUE(kv->savingFailed()) << "the second write was meant to fail";
    auto kept = KeyValueStore::open(dir);
    ASSERT_TRUE(kept);
    GameStore disk(*kept);
    EXPECT_EQ(disk.getInt(StoreKey::Engine, 3), 1) << "the step is written before the coins";
    // The first engine step costs 100. It is on disk for tractor 3, and the balance there is still
    // 1000 and not 900.
    EXPECT_EQ(disk.getInt(StoreKey::Coins), 1000);
}
