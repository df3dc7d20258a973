#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

// A plain headlight switch over one pair of lamp objects and the two faces of its button.
class HeadLightsOnOff : public Behaviour {
public:
    GameObject* LightsOn = nullptr;
    GameObject* Lightsoff = nullptr;
    GameObject* LightsOnButton = nullptr;
    GameObject* LightsoffButton = nullptr;

    static void describe(Describe<HeadLightsOnOff>& d);

    void HeadlightsOn();
    void HeadlightsOff();
};

}  // namespace tv
