#include "game/GarageTractor.h"

#include "game/StorageKeys.h"
#include "game/VehicleSelect.h"
#include "platform/core/Log.h"

namespace tv {

void GarageTractor::start() {
    if (!selection || models.empty()) return;
    const int t = VehicleSelect::storedTractor(engine(), models.size(), "GarageTractor");
    const int model = models[size_t(t)];
    if (model < 0 || model >= kModelCount) {
        logError("GarageTractor: tractor " + std::to_string(t) + " names no model (" + std::to_string(model) + ")");
        return;
    }
    selection->select(model);
}

}  // namespace tv
