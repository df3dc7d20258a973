#pragma once
#include <vector>

#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// The bought engine and speed steps of the current tractor, put on it when a level starts: per step
// its engine (the controller's, or every gear's torque) pulls harder by enginePerLevel, and its
// speed cap (the controller's cap and gear ladder, or every gear's cap) rises by speedPerLevel.
class TractorUpgrades : public Behaviour {
public:
    Ref<GameObject> tractor;  // the driven body; empty: the object tagged "Player"
    int maxUpgradeLevel = 10;
    float enginePerLevel = 0.05f;
    float speedPerLevel = 0.05f;

    static void describe(auto& d) {
        FIELD(d, tractor);
        FIELD(d, maxUpgradeLevel);
        FIELD(d, enginePerLevel);
        FIELD(d, speedPerLevel);
    }

    void start() override;

    // 1 + perLevel × level, the level held to 0 ... maxUpgradeLevel.
    float factor(int level, float perLevel) const;
};

}  // namespace tv
