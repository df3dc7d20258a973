/*
 * Answers a collider entering the trigger by its object's tag: the unload tag swaps the drive
 * object for the completion one, while either implement tag reveals the parking guides. Other tags
 * change nothing.
 */
#include "game/Unloadarea.h"

#include "game/MissionTags.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace tv {

namespace {
void show(GameObject* o, bool on) {
    if (o) o->setActive(on);
}
}  // namespace

void Unloadarea::onTriggerEnter(Collider& other) {
    const GameObject& o = other.gameObject();
    if (o.compareTag(mission::kUnloadTag)) {
        show(missioncomplete, true);
        show(drive, false);
    } else if (o.compareTag(mission::kRotavatorTag) || o.compareTag(mission::kCultivatorTag)) {
        show(ParkingDirection, true);
        show(ParkingArea, true);
        show(ArrowDirection, true);
    }
}

}  // namespace tv
