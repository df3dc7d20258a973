/*
 * A trailer-tagged object entering the trigger starts a delayed switch from the drive object to
 * the completion panel.
 */
#include "game/MissionPassWithTrailer.h"

#include "game/MissionTags.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace tv {

void MissionPassWithTrailer::onTriggerEnter(Collider& other) {
    if (other.gameObject().compareTag(mission::kTrailerTag)) startRoutine(completeLater());
}

// Both references are optional; a repeated run just sets the same states again.
Routine MissionPassWithTrailer::completeLater() {
    co_await waitSeconds(mission::kCompleteDelay);
    if (missioncomplete) missioncomplete->setActive(true);
    if (drive) drive->setActive(false);
}

}  // namespace tv
