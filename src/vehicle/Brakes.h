#pragma once
#include "platform/core/Behaviour.h"
#include "tractors/ModelTable.h"

namespace tv {

class WheelCollider;

// The brake pedal and the separate left and right brakes on the rear wheels. Every press also lights
// the brake lamps of all eighteen models; only the pedal's release lets both wheels go.
class Brakes : public Behaviour {
public:
    Ref<WheelCollider> BLWC;
    Ref<WheelCollider> BRWC;
    // brake-light stem + "LightsOff" / "LightsOn", model by model.
    ModelPairs lamps{};
    float brake = 0;  // N·m on a braked wheel

    static void describe(Describe<Brakes>& d);

    void onpressed();
    void notpressed();
    void Leftbrake();
    void Rightbrake();

private:
    void setBrake(WheelCollider* wheel, float torque);
};

}  // namespace tv
