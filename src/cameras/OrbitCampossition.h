#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// Follows the target's position one physics step behind, with no smoothing; leaves its rotation.
class OrbitCampossition : public Behaviour {
public:
    Ref<GameObject> target;

    static void describe(auto& d) { FIELD(d, target); }

    void start() override;
    void fixedUpdate() override;

private:
    Vec3 remembered_{0};
};

}  // namespace tv
