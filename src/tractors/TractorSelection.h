#pragma once
#include <array>

#include "platform/core/Behaviour.h"
#include "tractors/ModelTable.h"

namespace tv {

// The tractor-selection panel's eighteen buttons: each shows its model's body and front joint and
// hides every other model's. The choice is not stored; whichever model is visible is driven.
class TractorSelection : public Behaviour {
public:
    // Model by model in table order: the body, then the front joint.
    std::array<Ref<GameObject>, 2 * kModelCount> models{};

    static void describe(Describe<TractorSelection>& d);

    // Bound under each model's handler name ("swaraja744pressed" ... "echer557pressed").
    void select(int model);

    GameObject* body(int model) const { return models[size_t(2 * model)]; }
    GameObject* frontJoint(int model) const { return models[size_t(2 * model + 1)]; }
};

}  // namespace tv
