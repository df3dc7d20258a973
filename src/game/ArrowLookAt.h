#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// A guide arrow that points at the parking area, turning only in the arrow's own y-z plane.
class ArrowLookAt : public Behaviour {
public:
    Ref<GameObject> target;  // replaced at start by the object named "Tractor parking area"

    static void describe(auto& d) { FIELD(d, target); }

    void start() override;
    void update() override;
};

}  // namespace tv
