/*
 * Sells upgrade steps for the tractor stored under TruckID. LoadUpgrade copies that tractor's
 * levels from the store into tEngine, tSpeed and tFuel and fills the texts. The upgrade handlers
 * share upgrade(), which counts from those copies but writes under the TruckID stored at that
 * moment, so LoadUpgrade has to run again after the stored tractor changes.
 */
#include "game/UpgradeSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/Text.h"

namespace tv {

namespace {

// Past this level every upgrade reads as complete.
constexpr int kTopPricedLevel = 9;

void setText(Text* t, std::string s) {
    if (t) t->setText(std::move(s));
}

}  // namespace

std::string UpgradeSystem::levelText(int level) const {
    return std::to_string(level) + " /" + std::to_string(maxUpgradeLevel);
}

// A price sits at the index of the level being left: at level 2 the text gives prices[2], the cost
// of reaching 3. Level 10 is the first to read as completed.
std::string UpgradeSystem::priceText(int level, const std::vector<int>& prices) {
    if (level > kTopPricedLevel) return "Completed";
    if (level < 0 || size_t(level) >= prices.size()) return "";
    return std::to_string(prices[size_t(level)]) + " $";
}

void UpgradeSystem::LoadUpgrade() {
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv) return;
    GameStore store(*kv);
    const int t = store.getInt(StoreKey::TruckID);
    tEngine = store.getInt(StoreKey::Engine, t);
    tSpeed = store.getInt(StoreKey::Speed, t);
    tFuel = store.getInt(StoreKey::Fuel, t);
    setText(EngineTXT, levelText(tEngine));
    setText(SpeedTXT, levelText(tSpeed));
    setText(FuelTXT, levelText(tFuel));
    setText(ScoreTXT, std::to_string(store.getInt(StoreKey::Coins)));
    setText(enginePriceText, priceText(tEngine, enginePrice));
    setText(speedPriceText, priceText(tSpeed, speedPrice));
    setText(fuelPriceText, priceText(tFuel, fuelPrice));
}

void UpgradeSystem::EngineUpgrade() { upgrade(tEngine, StoreKey::Engine, enginePrice, EngineTXT, enginePriceText); }

void UpgradeSystem::SpeedUpgrade() { upgrade(tSpeed, StoreKey::Speed, speedPrice, SpeedTXT, speedPriceText); }

void UpgradeSystem::FuelUpgrade() { upgrade(tFuel, StoreKey::Fuel, fuelPrice, FuelTXT, fuelPriceText); }

// `level` refers to tEngine, tSpeed or tFuel itself, so raising it here keeps the screen's copy in
// step with the store.
void UpgradeSystem::upgrade(int& level, StoreKey key, const std::vector<int>& prices, Text* levelTxt,
                            Text* priceTxt) {
    if (level >= maxUpgradeLevel) return;
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv) return;
    if (level < 0 || size_t(level) >= prices.size()) {
        logError("UpgradeSystem: no price for the step from level " + std::to_string(level));
        return;
    }
    GameStore store(*kv);
    const int coins = store.getInt(StoreKey::Coins);
    const int price = prices[size_t(level)];
    // Strictly more: a balance equal to the price is not enough.
    if (coins <= price) {
        // At a price of 500, a balance of 500 ends here, while 501 buys the step and leaves 1.
        if (Shop) Shop->setActive(true);
        return;
    }
    // The step before the balance, as the level list does its purchase.
    ++level;
    store.setInt(key, level, store.getInt(StoreKey::TruckID));
    store.setInt(StoreKey::Coins, coins - price);
    setText(ScoreTXT, std::to_string(coins - price));
    // The real maximum, the same text the screen shows when it opens.
    setText(levelTxt, levelText(level));
    setText(priceTxt, priceText(level, prices));
}

void UpgradeSystem::ToggleUpgradeMenu(GameObject* target) {
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv || !target) return;
    GameStore store(*kv);
    // The menu stays as it is unless the stored tractor's Truck flag reads as on.
    if (!store.isOn(StoreKey::Truck, store.getInt(StoreKey::TruckID))) return;
    target->setActive(!target->activeSelf());
}

}  // namespace tv
