#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

// The forward/reverse lever: each press turns the screen over to the other button set, so only the
// lever face, throttle buttons and hand-throttle button of the opposite direction are visible.
class GareBox : public Behaviour {
public:
    Ref<GameObject> GareForward;
    Ref<GameObject> GareReverse;
    Ref<GameObject> Forward;
    Ref<GameObject> Reverse;
    Ref<GameObject> HandRaceFarward;
    Ref<GameObject> HandRaceReverce;

    static void describe(Describe<GareBox>& d);

    void onGareForwardPressed();
    void onGareReversePressed();
};

}  // namespace tv
