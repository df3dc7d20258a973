#include "vehicle/ControlChoicePrompt.h"

#include "game/StorageKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/storage/KeyValueStore.h"

namespace tv {

void ControlChoicePrompt::describe(Describe<ControlChoicePrompt>& d) {
    FIELD(d, page);
    HANDLER(d, Open);
}

void ControlChoicePrompt::Open() {
    if (page) page->setActive(true);
}

void ControlChoicePrompt::start() {
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv || !page) return;
    if (!kv->hasKey(storeKeyText(StoreKey::Controll))) page->setActive(true);
}

}  // namespace tv
