#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"
#include "game/StorageKeys.h"

namespace tv {

class GameObject;

// The upgrade screen of the garage: engine, speed and fuel steps for the current tractor, each
// bought with coins, up to maxUpgradeLevel.
class UpgradeSystem : public Behaviour {
public:
    int tEngine = 0;
    int tSpeed = 0;
    int tFuel = 0;
    int maxUpgradeLevel = 10;
    Ref<Text> ScoreTXT;
    Ref<Text> EngineTXT;
    Ref<Text> SpeedTXT;
    Ref<Text> FuelTXT;
    std::vector<int> enginePrice;
    std::vector<int> speedPrice;
    std::vector<int> fuelPrice;
    Ref<Text> enginePriceText;
    Ref<Text> speedPriceText;
    Ref<Text> fuelPriceText;
    Ref<GameObject> Shop;

    static void describe(auto& d) {
        FIELD(d, maxUpgradeLevel);
        FIELD(d, ScoreTXT);
        FIELD(d, EngineTXT);
        FIELD(d, SpeedTXT);
        FIELD(d, FuelTXT);
        FIELD(d, enginePrice);
        FIELD(d, speedPrice);
        FIELD(d, fuelPrice);
        FIELD(d, enginePriceText);
        FIELD(d, speedPriceText);
        FIELD(d, fuelPriceText);
        FIELD(d, Shop);
        HANDLER(d, EngineUpgrade);
        HANDLER(d, SpeedUpgrade);
        HANDLER(d, FuelUpgrade);
        HANDLER(d, ToggleUpgradeMenu);
        HANDLER(d, LoadUpgrade);
    }

    void start() override { LoadUpgrade(); }

    // Reads the current tractor's levels and fills every text. Also a handler, so a scene can
    // refresh the screen after paging to another tractor.
    void LoadUpgrade();
    void EngineUpgrade();
    void SpeedUpgrade();
    void FuelUpgrade();
    void ToggleUpgradeMenu(GameObject* target);

    // "3 /10", "500 $", "Completed".
    std::string levelText(int level) const;
    static std::string priceText(int level, const std::vector<int>& prices);

private:
    void upgrade(int& level, StoreKey key, const std::vector<int>& prices, Text* levelTxt, Text* priceTxt);
};

}  // namespace tv
