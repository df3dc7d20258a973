#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class FuelTank;

// A pump's trigger volume: while the tractor stands in it, its tank fills at `rate`.
class FuelPump : public Behaviour {
public:
    Ref<FuelTank> tank;
    float rate = 15.0f;  // litres per second

    static void describe(auto& d) {
        FIELD(d, tank);
        FIELD(d, rate);
    }

    void onTriggerStay(Collider& other) override;
};

}  // namespace tv
