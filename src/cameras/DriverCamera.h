#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// Sits `distance` behind a point on the tractor, level, following only its heading.
class DriverCamera : public Behaviour {
public:
    Ref<GameObject> target;
    float distance = 0;

    static void describe(auto& d) {
        FIELD(d, target);
        FIELD(d, distance);
    }

    void lateUpdate() override;
};

}  // namespace tv
