#include "vehicle/TractorUpgrades.h"

#include <algorithm>

#include "game/StorageKeys.h"
#include "platform/core/GameObject.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/core/Scene.h"
#include "vehicle/Gear.h"
#include "vehicle/VehicleControllers.h"

namespace tv {

float TractorUpgrades::factor(int level, float perLevel) const {
    return 1.0f + perLevel * float(std::clamp(level, 0, std::max(0, maxUpgradeLevel)));
}

void TractorUpgrades::start() {
    KeyValueStore* kv = GameStore::of(engine());
    // A tractor brought in from the garage at wake is found by its tag.
    if (!tractor) tractor = scene().findWithTag("Player");
    if (!kv || !tractor) return;
    GameStore store(*kv);
    const int t = store.getInt(StoreKey::TruckID);
    const float torque = factor(store.getInt(StoreKey::Engine, t), enginePerLevel);
    const float cap = factor(store.getInt(StoreKey::Speed, t), speedPerLevel);
    for (Gear* g : tractor->getComponents<Gear>()) {
        g->speed *= torque;
        g->maxSpeed *= cap;
    }
    // The controller's engine, and its speed cap with the top of its gear ladder.
    if (auto* c = tractor->getComponent<VehicleControllers>()) {
        c->enginePower *= torque;
        c->maxSpeed *= cap;
        c->nextGearSpeed *= cap;
    }
}

}  // namespace tv
