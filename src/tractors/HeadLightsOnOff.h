#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

// A plain headlight switch over one pair of lamp objects and the two faces of its button.
class HeadLightsOnOff : public Behaviour {
public:
    Ref<GameObject> LightsOn;
    Ref<GameObject> Lightsoff;
    Ref<GameObject> LightsOnButton;
    Ref<GameObject> LightsoffButton;

    static void describe(Describe<HeadLightsOnOff>& d);

    void HeadlightsOn();
    void HeadlightsOff();
};

}  // namespace tv
