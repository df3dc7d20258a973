#pragma once
#include <vector>

#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// The level's last line behind its edge barriers: should the tractor or its trolley still drop
// below the floor height, the level ends as a crash instead of leaving the player falling with
// the drive panel up.
class OffMapGuard : public Behaviour {
public:
    std::vector<Ref<GameObject>> watched;  // the tractor, the trolley
    float floorHeight = -10;           // world y, metres
    Ref<GameObject> gameovercanvas;
    Ref<GameObject> canvasdrive;

    static void describe(auto& d) {
        FIELD(d, watched);
        FIELD(d, floorHeight);
        FIELD(d, gameovercanvas);
        FIELD(d, canvasdrive);
    }

    void update() override;
};

}  // namespace tv
