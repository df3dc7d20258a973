#pragma once
#include "platform/core/Behaviour.h"
#include "tractors/ModelTable.h"

namespace tv {

// The rear lamps of all eighteen models, the shared rear light sources and the rear-light button.
class BackLights : public Behaviour {
public:
    Ref<GameObject> BackLight;
    Ref<GameObject> BackLightONbutton;
    Ref<GameObject> BackLightOFFbutton;
    // lights stem + "BackLightsOff" / "BackLightsOn", model by model.
    ModelPairs lamps{};

    static void describe(Describe<BackLights>& d);

    void BackLightsON();
    void BackLightsOFF();
};

}  // namespace tv
