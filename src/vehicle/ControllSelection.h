#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

// The control-choice screen: stores the steering layout the player picks and hides menu objects.
class ControllSelection : public Behaviour {
public:
    static void describe(Describe<ControllSelection>& d);

    // Stores `id` as the choice, and the layout the driving screen reads, so the choice takes
    // effect: 0 the steering wheel, 1 the arrow buttons, 3 tilt (other ids are stored as given).
    void SelectControl(int id);
    void SetFalse(GameObject* target);
};

}  // namespace tv
