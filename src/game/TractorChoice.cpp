/*
 * Keeps the picked model in the engine's RunMemory service, so a panel started later in the same
 * run can restore it. Choose records and marks; start also passes a remembered model to the
 * selection.
 */
#include "game/TractorChoice.h"

#include "platform/core/GameObject.h"

namespace tv {

void TractorChoice::start() {
    const RunMemory* memory = engine().service<RunMemory>();
    const int remembered = memory ? memory->tractorModel : -1;
    if (remembered >= 0 && remembered < kModelCount) {
        if (selection) selection->select(remembered);
        mark(remembered);
    } else {
        mark(0);  // the scene shows the first model until one is picked
    }
}

void TractorChoice::Choose(int model) {
    if (model < 0 || model >= kModelCount) return;
    if (RunMemory* memory = engine().service<RunMemory>()) memory->tractorModel = model;
    mark(model);
}

void TractorChoice::mark(int model) {
    chosen_ = model;
    // One pass shows the new mark and hides the former.
    for (size_t i = 0; i < marks.size(); ++i)
        if (marks[i]) marks[i]->setActive(int(i) == model);
}

}  // namespace tv
