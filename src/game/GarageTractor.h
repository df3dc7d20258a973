#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "tractors/TractorSelection.h"

namespace tv {

// Drives the garage's current tractor in a level: shows the model that stands for the stored
// "TruckID" on the level's tractor. Its paint comes from the ColorLoaders of the garage list.
class GarageTractor : public Behaviour {
public:
    TractorSelection* selection = nullptr;
    std::vector<int> models;  // model row of each garage tractor, by tractor index

    static void describe(auto& d) {
        FIELD(d, selection);
        FIELD(d, models);
    }

    void start() override;
};

}  // namespace tv
