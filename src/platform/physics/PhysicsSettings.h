#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {

// Scene-wide physics settings; put one in a scene to change the defaults. The fixed step itself
// comes from the engine's time settings.
class PhysicsSettings : public Component {
public:
    Vec3 gravity{0, -9.81f, 0};
    int solverIterations = 20;

    static void describe(auto& d) {
        FIELD(d, gravity);
        FIELD(d, solverIterations);
    }
    void onEnable() override;
};

}  // namespace tv
