#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {

// Scene-wide look: sky gradient, distance fog and ambient light. One per scene (the first active
// one counts); a scene without one gets these defaults, a clear day.
class Environment : public Component {
public:
    Color skyTop{0.42f, 0.64f, 0.90f, 1};
    Color skyHorizon{0.93f, 0.95f, 0.97f, 1};
    Color groundColor{0.55f, 0.58f, 0.5f, 1};  // below the horizon, where no terrain covers it
    bool fog = true;
    Color fogColor{0.86f, 0.9f, 0.94f, 1};
    float fogStart = 60;
    float fogEnd = 350;
    Color ambientSky{0.42f, 0.46f, 0.54f, 1};
    Color ambientGround{0.27f, 0.24f, 0.2f, 1};
    float ambientIntensity = 1;

    static void describe(auto& d) {
        FIELD(d, skyTop);
        FIELD(d, skyHorizon);
        FIELD(d, groundColor);
        FIELD(d, fog);
        FIELD(d, fogColor);
        FIELD(d, fogStart);
        FIELD(d, fogEnd);
        FIELD(d, ambientSky);
        FIELD(d, ambientGround);
        FIELD(d, ambientIntensity);
    }

    void onEnable() override;
    void onDisable() override;
};

}  // namespace tv
