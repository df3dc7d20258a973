#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

namespace tv {

class GameObject;
class Gear;
class VehicleControllers;
class VirtualAxis;

// The tractor's tank: the throttle burns fuel, an empty tank leaves the engine (the controller's, or
// every gear's) without pull until a pump fills it again. Each bought fuel step makes the tank
// bigger by perLevel.
class FuelTank : public Behaviour {
public:
    Ref<GameObject> tractor;  // the driven body; empty: the object tagged "Player"
    float capacity = 60.0f;         // litres at fuel level 0
    float perLevel = 0.10f;
    float burn = 0.4f;              // litres per second at full throttle
    int maxUpgradeLevel = 10;
    Ref<Text> gauge;          // "FUEL 85%"

    static void describe(auto& d) {
        FIELD(d, tractor);
        FIELD(d, capacity);
        FIELD(d, perLevel);
        FIELD(d, burn);
        FIELD(d, maxUpgradeLevel);
        FIELD(d, gauge);
    }

    void start() override;
    void update() override;

    void refill(float litres);
    float fuel() const { return fuel_; }
    float size() const { return size_; }
    bool empty() const { return fuel_ <= 0; }

private:
    void setPull(bool on);
    void showGauge();

    float throttle() const;

    VirtualAxis* vertical_ = nullptr;
    VehicleControllers* controller_ = nullptr;
    std::vector<Gear*> gears_;
    std::vector<float> pull_;  // each gear's torque while there is fuel
    float enginePull_ = 0;     // the controller's engine power while there is fuel
    float fuel_ = 0;
    float size_ = 0;
    int shownPercent_ = -1;
    bool cut_ = false;
};

}  // namespace tv
