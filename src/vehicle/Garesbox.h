#pragma once
#include <array>

#include "platform/core/Behaviour.h"

namespace tv {

// The four gear buttons: each enables its gear behaviour on the tractor, disables the other three
// and lights its own indicator.
class Garesbox : public Behaviour {
public:
    Ref<GameObject> Tractor;
    Ref<GameObject> Gareonebackindicator;
    Ref<GameObject> Garetwobackindicator;
    Ref<GameObject> Garethreebackindicator;
    Ref<GameObject> Garefourbackindicator;

    static void describe(Describe<Garesbox>& d);

    void start() override;
    // Bound as GareOne ... GareFour with gear 0 ... 3.
    void selectGear(int gear);

    // Names of the gear behaviours, in the order they are switched.
    static constexpr std::array<const char*, 4> kGearNames{"Gareone", "Garetwo", "Garethree", "Garefour"};

private:
    void findGears();
    GameObject* gearsOf_ = nullptr;  // the Tractor the gears below were found on
    std::array<Component*, 4> gears_{};
};

}  // namespace tv
