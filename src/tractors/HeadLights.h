#pragma once
#include "platform/core/Behaviour.h"
#include "tractors/ModelTable.h"

namespace tv {

// The head lamps of all eighteen models, the shared headlight sources with their main switch, and
// the high and low beams with their button faces.
class HeadLights : public Behaviour {
public:
    GameObject* HeadLightsall = nullptr;
    GameObject* HeadLightsHighBeem = nullptr;
    GameObject* HeadLightsLowBeem = nullptr;
    GameObject* MainHeadLightsON = nullptr;
    GameObject* MainHeadLightsOFF = nullptr;
    GameObject* BeemLights = nullptr;
    GameObject* HighBeemON = nullptr;
    GameObject* HighBeemOFF = nullptr;
    GameObject* LowBeemON = nullptr;
    GameObject* LowBeemOFF = nullptr;
    // lights stem + "HeadLightsOff" / "HeadLightsOn", model by model.
    ModelPairs lamps{};

    static void describe(Describe<HeadLights>& d);

    void HeadLightsON();
    void HeadLightsOFF();
    void HeadlightsMainON();
    void HeadlightsMainOFF();
    void HighBeemLightON();
    void LowBeemLightON();
};

}  // namespace tv
