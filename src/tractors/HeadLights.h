#pragma once
#include "platform/core/Behaviour.h"
#include "tractors/ModelTable.h"

namespace tv {

// The head lamps of all eighteen models, the shared headlight sources with their main switch, and
// the high and low beams with their button faces.
class HeadLights : public Behaviour {
public:
    Ref<GameObject> HeadLightsall;
    Ref<GameObject> HeadLightsHighBeem;
    Ref<GameObject> HeadLightsLowBeem;
    Ref<GameObject> MainHeadLightsON;
    Ref<GameObject> MainHeadLightsOFF;
    Ref<GameObject> BeemLights;
    Ref<GameObject> HighBeemON;
    Ref<GameObject> HighBeemOFF;
    Ref<GameObject> LowBeemON;
    Ref<GameObject> LowBeemOFF;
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
