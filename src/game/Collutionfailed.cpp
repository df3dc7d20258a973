#include "game/Collutionfailed.h"

#include "game/MissionTags.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"

namespace tv {

void Collutionfailed::onCollisionEnter(const Collision& collision) {
    if (!collision.gameObject || !collision.gameObject->compareTag(mission::kGameOverTag)) return;
    if (gameovercanvas) gameovercanvas->setActive(true);
    if (canvasdrive) canvasdrive->setActive(false);
}

}  // namespace tv
