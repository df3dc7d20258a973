#include "game/OffMapGuard.h"

#include "platform/core/GameObject.h"

namespace tv {

void OffMapGuard::update() {
    // Only a drive in progress can end; a finished level stays as it ended.
    if (!canvasdrive || !canvasdrive->activeInHierarchy()) return;
    for (GameObject* o : watched) {
        if (!o || o->transform().position().y >= floorHeight) continue;
        if (gameovercanvas) gameovercanvas->setActive(true);
        canvasdrive->setActive(false);
        return;
    }
}

}  // namespace tv
