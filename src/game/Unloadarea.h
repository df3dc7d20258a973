#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// The unloading place: the trolley's unloading part completes the mission at once; an implement
// brought here reveals the way to the parking area.
class Unloadarea : public Behaviour {
public:
    Ref<GameObject> ParkingDirection;
    Ref<GameObject> ParkingArea;
    Ref<GameObject> ArrowDirection;
    Ref<GameObject> missioncomplete;
    Ref<GameObject> drive;

    static void describe(auto& d) {
        FIELD(d, ParkingDirection);
        FIELD(d, ParkingArea);
        FIELD(d, ArrowDirection);
        FIELD(d, missioncomplete);
        FIELD(d, drive);
    }

    void onTriggerEnter(Collider& other) override;
};

}  // namespace tv
