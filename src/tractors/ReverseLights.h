#pragma once
#include "platform/core/Behaviour.h"
#include "tractors/ModelTable.h"

namespace tv {

// The reversing lamps of all eighteen models.
class ReverseLights : public Behaviour {
public:
    // lights stem + "ReverseLightsOff" / "ReverseLightsOn", model by model.
    ModelPairs lamps{};

    static void describe(Describe<ReverseLights>& d);

    void ReverseLightsON();
    void ReverseLightsOFF();
};

}  // namespace tv
