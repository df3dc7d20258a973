#include "vehicle/ControllSelection.h"

#include "game/StorageKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace tv {

void ControllSelection::describe(Describe<ControllSelection>& d) {
    HANDLER(d, SelectControl);
    HANDLER(d, SetFalse);
}

void ControllSelection::SelectControl(int id) {
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv) {
        logWarning("ControllSelection: no store in this run, the choice is not kept");
        return;
    }
    GameStore store(*kv);
    store.setInt(StoreKey::Controll, id);
    // The driving screen reads its layout from here; without this the choice would never reach it.
    store.setInt(StoreKey::ControlType, id);
}

void ControllSelection::SetFalse(GameObject* target) {
    if (target) target->setActive(false);
}

}  // namespace tv
