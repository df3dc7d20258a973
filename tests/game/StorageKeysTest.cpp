/*
 * Checks how game values map onto the key-value store: the text a key and index turn into, what a
 * missing entry reads as, which number counts as on, and what happens to a refused call. Tests
 * that need storage open their own in-memory KeyValueStore and wrap it in a GameStore, so nothing
 * carries over between them. They work through the wrapper on one side and look at the raw store
 * on the other, which proves the exact key text and number written. A LogCapture opened before the
 * refused calls counts their log lines.
 */
#include <gtest/gtest.h>

#include <set>

#include "game/StorageKeys.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"

using namespace tv;

// Saved values are found by this exact text, so a changed spelling or order would orphan them.
// Keys that take no index ignore the one given: FirstRun with 5 is still "FirstRun".
TEST(StorageKeys, CompositeKeysHaveNoSeparatorAndTheHornKeyPutsTheIndexFirst) {
    struct Case {
        StoreKey key;
        int index;
        const char* text;
    } cases[] = {
        {StoreKey::Level, 12, "Level12"},     {StoreKey::Level, 0, "Level0"},
        {StoreKey::Truck, 7, "Truck7"},       {StoreKey::TruckColor, 3, "TruckColor3"},
        {StoreKey::Engine, 10, "Engine10"},   {StoreKey::Speed, 1, "Speed1"},
        {StoreKey::Fuel, 2, "Fuel2"},         {StoreKey::Minutes, 4, "Minutes4"},
        {StoreKey::Seconds, 19, "Seconds19"}, {StoreKey::HornID, 0, "0HornID"},
        {StoreKey::HornID, 15, "15HornID"},   {StoreKey::Coins, -1, "Coins"},
        {StoreKey::Controll, -1, "Controll"}, {StoreKey::FirstRun, 5, "FirstRun"},
    };
    for (const Case& c : cases) EXPECT_EQ(storeKeyText(c.key, c.index), c.text);
}

TEST(StorageKeys, TextsAreDistinctAndEveryMissingReadIsZeroButTheVolumes) {
    std::set<std::string_view> texts;
    for (const StoreKeyInfo& k : kStoreKeys) {
        // insert().second is false for a text already in the set, so two keys sharing one storage
        // entry fail here by name.
        EXPECT_TRUE(texts.insert(k.text).second) << k.text;
        const bool volume = k.key == StoreKey::SoundVolume || k.key == StoreKey::MusicVolume;
        EXPECT_EQ(k.missing, volume ? 1.0f : 0.0f) << k.text;
    }
    EXPECT_EQ(texts.size(), 29u);
    auto kv = KeyValueStore::openInMemory();
    GameStore store(*kv);
    EXPECT_EQ(store.getInt(StoreKey::Coins), 0);
    EXPECT_EQ(store.getFloat(StoreKey::ViewDistance), 0.0f);
    EXPECT_EQ(store.getFloat(StoreKey::Minutes, 3), 0.0f);
    EXPECT_FALSE(store.isOn(StoreKey::Level, 0));
    EXPECT_FALSE(store.isOn(StoreKey::LevelDone, 4));
    EXPECT_EQ(store.getFloat(StoreKey::BestTime, 4), 0.0f);
    // Full volume until the player turns it down; a stored 0 is silence, not "missing".
    EXPECT_EQ(store.getFloat(StoreKey::SoundVolume), 1.0f);
    store.setFloat(StoreKey::SoundVolume, 0.0f);
    EXPECT_EQ(store.getFloat(StoreKey::SoundVolume), 0.0f);
    EXPECT_EQ(storeKeyText(StoreKey::LevelDone, 7), "LevelDone7");
    EXPECT_EQ(storeKeyText(StoreKey::BestTime, 12), "BestTime12");
}

TEST(StorageKeys, FlagsAreOnOnlyAtThree) {
    auto kv = KeyValueStore::openInMemory();
    GameStore store(*kv);
    // A flag is compared with exactly 3, not tested for non-zero or for a bit: 1, 2, 4 and 30 all
    // read as off.
    for (int raw : {0, 1, 2, 4, -3, 30}) {
        kv->setInt("Level4", raw);
        EXPECT_FALSE(store.isOn(StoreKey::Level, 4)) << raw;
    }
    kv->setInt("Level4", 3);
    EXPECT_TRUE(store.isOn(StoreKey::Level, 4));
    store.setOn(StoreKey::Truck, true, 2);
    EXPECT_EQ(kv->getInt("Truck2"), 3);
    store.setOn(StoreKey::Truck, false, 2);
    EXPECT_EQ(kv->getInt("Truck2"), 0);
}

TEST(StorageKeys, AWriteOfTheWrongKindIsRefusedWithALogLine) {
    auto kv = KeyValueStore::openInMemory();
    GameStore store(*kv);
    LogCapture log;
    // ViewDistance holds a float and Coins an int. Each setter is given the other kind, so neither
    // key may appear and two lines are logged.
    store.setInt(StoreKey::ViewDistance, 5);
    store.setFloat(StoreKey::Coins, 5.5f);
    EXPECT_FALSE(kv->hasKey("ViewDistance"));
    EXPECT_FALSE(kv->hasKey("Coins"));
    EXPECT_EQ(log.lines(), 2);
    EXPECT_TRUE(log.contains("ViewDistance"));
}

TEST(StorageKeys, ANegativeIndexNeitherReadsNorWritesIndexZerosKey) {
    auto kv = KeyValueStore::openInMemory();
    GameStore store(*kv);
    // Index zero's entries are seeded with non-default values, so a negative index that slid to 0
    // would show up as a wrong read or an overwritten entry.
    kv->setInt("Truck0", 3);
    kv->setInt("TruckColor0", 5);
    kv->setFloat("Minutes0", 4.0f);
    kv->setInt("0HornID", 2);
    LogCapture log;
    EXPECT_FALSE(store.isOn(StoreKey::Truck, -1));
    EXPECT_EQ(store.getInt(StoreKey::TruckColor, -1), 0);
    EXPECT_EQ(store.getFloat(StoreKey::Minutes, -2), 0.0f);
    EXPECT_EQ(store.getInt(StoreKey::HornID, -1), 0);
    store.setInt(StoreKey::TruckColor, 7, -1);
    store.setOn(StoreKey::Truck, false, -1);
    store.setFloat(StoreKey::Minutes, 9.0f, -1);
    EXPECT_EQ(kv->getInt("Truck0"), 3);
    EXPECT_EQ(kv->getInt("TruckColor0"), 5);
    EXPECT_EQ(kv->getFloat("Minutes0"), 4.0f);
    EXPECT_EQ(kv->dump().size(), 4u) << "no key was written for the refused index";
    // Four reads and three writes are refused, which makes seven lines.
    EXPECT_EQ(log.lines(), 7) << "one line for each refused read or write";
    EXPECT_TRUE(log.contains("TruckColor"));
    EXPECT_EQ(storeKeyText(StoreKey::Level, -1), "");
}
