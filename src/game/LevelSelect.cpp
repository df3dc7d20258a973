#include "game/LevelSelect.h"

#include <charconv>
#include <cmath>

#include "game/StorageKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace tv {

namespace {

void show(GameObject* o, bool on) {
    if (o) o->setActive(on);
}

void setText(Text* t, std::string s) {
    if (t) t->setText(std::move(s));
}

}  // namespace

std::string LevelSelect::bestTimeText(float minutes, float seconds) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, minutes);
    std::string m(buf, res.ptr);
    std::string s = std::to_string(static_cast<long long>(std::floor(seconds)));
    if (minutes < 10) m = "0" + m;
    if (seconds < 10) s = "0" + s;
    return "Best Time " + m + ":" + s;
}

void LevelSelect::start() {
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv) {
        logWarning("LevelSelect: no store in this run, the list shows nothing stored");
        return;
    }
    GameStore store(*kv);
    setText(TotalCoins, std::to_string(store.getInt(StoreKey::Coins)));
    for (size_t i = 0; i < Locks.size(); ++i) {
        const int index = int(i);
        if (store.isOn(StoreKey::Level, index)) show(Locks[i], false);
        if (i < bestTime.size())
            setText(bestTime[i], bestTimeText(store.getFloat(StoreKey::Minutes, index),
                                              store.getFloat(StoreKey::Seconds, index)));
    }
    // Without notifying: the switch shows the stored choice, it does not make a new one.
    if (nightMode) nightMode->setIsOnWithoutNotify(store.isOn(StoreKey::NightMode));
}

void LevelSelect::SelectLevel(int id) {
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv) return;
    // A button bound past the list has no lock or price to go by.
    if (id < 0 || size_t(id) >= Locks.size() || size_t(id) >= levelValues.size()) {
        logError("LevelSelect: no level " + std::to_string(id) + " on the list");
        return;
    }
    GameStore store(*kv);
    if (store.isOn(StoreKey::Level, id)) {
        show(CarSelectMenu, true);
        store.setInt(StoreKey::LevelID, id);
        show(LevelSelectMenu, false);
        return;
    }
    const int coins = store.getInt(StoreKey::Coins);
    const int price = levelValues[size_t(id)];
    if (coins >= price) {
        show(Locks[size_t(id)], false);
        // The level before the balance: a write that never reaches the disk (a kill, a full disk)
        // may then give a level away, but never take the coins for nothing.
        store.setOn(StoreKey::Level, true, id);
        store.setInt(StoreKey::Coins, coins - price);
        setText(TotalCoins, std::to_string(coins - price));
        return;
    }
    show(Shop, true);
}

void LevelSelect::SetNightMode() { startRoutine(saveNightMode()); }

Routine LevelSelect::saveNightMode() {
    // The toggle's state once every handler of this frame has run.
    co_await endOfFrame();
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv || !nightMode) co_return;
    GameStore(*kv).setOn(StoreKey::NightMode, nightMode->isOn);
}

}  // namespace tv
