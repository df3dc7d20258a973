#pragma once
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace tv {

class GameObject;

// The level list of the shop path: lock icons, best times, the balance and the night-mode switch.
// A locked level is bought with coins; an unlocked one opens the garage and becomes "LevelID".
class LevelSelect : public Behaviour {
public:
    std::vector<Ref<GameObject>> Locks;
    Ref<Text> TotalCoins;
    std::vector<int> levelValues;
    Ref<GameObject> Shop;
    Ref<GameObject> LevelSelectMenu;
    Ref<GameObject> CarSelectMenu;
    Ref<Toggle> nightMode;
    std::vector<Ref<Text>> bestTime;

    static void describe(auto& d) {
        FIELD(d, Locks);
        FIELD(d, TotalCoins);
        FIELD(d, levelValues);
        FIELD(d, Shop);
        FIELD(d, LevelSelectMenu);
        FIELD(d, CarSelectMenu);
        FIELD(d, nightMode);
        FIELD(d, bestTime);
        HANDLER(d, SelectLevel);
        HANDLER(d, SetNightMode);
    }

    void start() override;

    void SelectLevel(int id);
    void SetNightMode();

    // "Best Time 03:07": minutes as stored (a fraction kept), seconds without their fraction.
    static std::string bestTimeText(float minutes, float seconds);

private:
    Routine saveNightMode();
};

}  // namespace tv
