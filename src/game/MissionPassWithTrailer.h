#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// A goal for the trolley: the trolley entering shows the mission-complete panel 2 s later.
class MissionPassWithTrailer : public Behaviour {
public:
    Ref<GameObject> missioncomplete;
    Ref<GameObject> drive;

    static void describe(auto& d) {
        FIELD(d, missioncomplete);
        FIELD(d, drive);
    }

    void onTriggerEnter(Collider& other) override;

private:
    Routine completeLater();
};

}  // namespace tv
