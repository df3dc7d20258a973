#include "game/Passmission.h"

#include <cstddef>

#include "game/MissionTags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

namespace tv {

namespace {
void showComplete(GameObject* missioncomplete, GameObject* drive) {
    if (missioncomplete) missioncomplete->setActive(true);
    if (drive) drive->setActive(false);
}
}  // namespace

void Passmission::onDisable() {
    // Hiding the volume stops its routines with it; a merely disabled behaviour keeps them.
    if (gameObject().activeInHierarchy()) return;
    due_.clear();
    next_ = 0;
    waiting_ = false;
}

void Passmission::onTriggerEnter(Collider& other) { stepInside(other); }

void Passmission::onTriggerStay(Collider& other) { stepInside(other); }

void Passmission::stepInside(Collider& other) {
    if (!other.gameObject().compareTag(mission::kPlayerTag)) return;
    // Drop the completions already done, so a tractor parked in the goal keeps the list short.
    if (next_ > 0 && (next_ == due_.size() || due_.size() == due_.capacity())) {
        due_.erase(due_.begin(), due_.begin() + std::ptrdiff_t(next_));
        next_ = 0;
    }
    due_.push_back(time().time + mission::kCompleteDelay);
    if (!waiting_) {
        waiting_ = true;
        startRoutine(completeWhenDue());
    }
}

Routine Passmission::completeWhenDue() {
    while (next_ < due_.size()) {
        co_await waitSeconds(due_[next_] - time().time);
        // Every step whose time has come repeats the same show and hide.
        while (next_ < due_.size() && due_[next_] <= time().time + Time::kEpsilon) {
            ++next_;
            showComplete(missioncomplete, drive);
        }
    }
    waiting_ = false;
}

}  // namespace tv
