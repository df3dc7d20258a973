#pragma once
#include <vector>

#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// The bought engine and speed steps of the current tractor, put on its drivetrain when a level
// starts: every gear pulls harder by enginePerLevel and runs faster by speedPerLevel per step.
class TractorUpgrades : public Behaviour {
public:
    GameObject* tractor = nullptr;  // the body carrying the gear behaviours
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
