#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

// The forward/reverse lever: each press turns the screen over to the other button set, so only the
// lever face, throttle buttons and hand-throttle button of the opposite direction are visible.
class GareBox : public Behaviour {
public:
    GameObject* GareForward = nullptr;
    GameObject* GareReverse = nullptr;
    GameObject* Forward = nullptr;
    GameObject* Reverse = nullptr;
    GameObject* HandRaceFarward = nullptr;
    GameObject* HandRaceReverce = nullptr;

    static void describe(Describe<GareBox>& d);

    void onGareForwardPressed();
    void onGareReversePressed();
};

}  // namespace tv
