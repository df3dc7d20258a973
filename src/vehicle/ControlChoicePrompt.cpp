/*
 * Shows the control-choice page when the store holds no choice, and also on request. Both ways go
 * through Open, which refreshes the marks before the page becomes visible.
 */
#include "vehicle/ControlChoicePrompt.h"

#include "game/StorageKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/storage/KeyValueStore.h"

namespace tv {

void ControlChoicePrompt::describe(Describe<ControlChoicePrompt>& d) {
    FIELD(d, page);
    FIELD(d, marks);
    FIELD(d, choices);
    HANDLER(d, Open);
}

void ControlChoicePrompt::Open() {
    markChoice();
    if (page) page->setActive(true);
}

void ControlChoicePrompt::start() {
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv || !page) return;
    // Tests that the key exists rather than its value, because 0 is itself a valid choice.
    if (!kv->hasKey(storeKeyText(StoreKey::Controll))) Open();
}

void ControlChoicePrompt::markChoice() {
    KeyValueStore* kv = GameStore::of(engine());
    // Nothing chosen yet (the first run): no mark, rather than one on a layout nobody picked.
    const bool chosen = kv && kv->hasKey(storeKeyText(StoreKey::Controll));
    const int current = chosen ? GameStore(*kv).getInt(StoreKey::Controll) : 0;
    // A mark with no matching entry in choices is hidden. With choices {0, 1, 3} and 3 stored,
    // only marks[2] is shown.
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i]) marks[i]->setActive(chosen && i < choices.size() && choices[i] == current);
}

}  // namespace tv
