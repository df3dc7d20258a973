#include "vehicle/TractorUpgrades.h"

#include <algorithm>

#include "game/StorageKeys.h"
#include "platform/core/GameObject.h"
#include "platform/storage/KeyValueStore.h"
#include "vehicle/Gear.h"

namespace tv {

float TractorUpgrades::factor(int level, float perLevel) const {
    return 1.0f + perLevel * float(std::clamp(level, 0, std::max(0, maxUpgradeLevel)));
}

void TractorUpgrades::start() {
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv || !tractor) return;
    GameStore store(*kv);
    const int t = store.getInt(StoreKey::TruckID);
    const float torque = factor(store.getInt(StoreKey::Engine, t), enginePerLevel);
    const float cap = factor(store.getInt(StoreKey::Speed, t), speedPerLevel);
    for (Gear* g : tractor->getComponents<Gear>()) {
        g->speed *= torque;
        g->maxSpeed *= cap;
    }
}

}  // namespace tv
