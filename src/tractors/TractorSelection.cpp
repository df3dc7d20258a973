#include "tractors/TractorSelection.h"

#include <string>

#include "platform/core/Log.h"

namespace tv {

void TractorSelection::describe(Describe<TractorSelection>& d) {
    d.fieldArray<&TractorSelection::models>(modelColumns(&TractorModel::modelObject, &TractorModel::frontJoint));
    d.handlerArray<&TractorSelection::select>(modelColumn(&TractorModel::handler));
}

void TractorSelection::select(int model) {
    if (model < 0 || model >= kModelCount) {
        // Only a binding made by hand with a stray index can get here; keep the tractor shown.
        logWarning("TractorSelection: no model " + std::to_string(model));
        return;
    }
    setShown(body(model), true);
    setShown(frontJoint(model), true);
    for (int k = 0; k < kModelCount; ++k) {
        if (k == model) continue;
        setShown(body(k), false);
        setShown(frontJoint(k), false);
    }
}

}  // namespace tv
