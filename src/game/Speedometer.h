#pragma once
#include "platform/core/Behaviour.h"
#include "platform/physics/WheelCollider.h"
#include "platform/ui/Text.h"

namespace tv {

class GameObject;
class Rigidbody;

// The drive panel's speed readout, in whole kilometres an hour. With `wheel` set it reads that
// wheel's spin, as a tractor's speedometer reads off the drivetrain: given the wheel the gears
// measure, a gear's top speed and the figure agree in turns, on bumps and in slides, where the
// body's own speed runs past the cap. Without a wheel it reads the body's speed.
class Speedometer : public Behaviour {
public:
    Ref<GameObject> vehicle;  // carries the rigid body
    Ref<WheelCollider> wheel;
    Ref<Text> readout;

    static void describe(auto& d) {
        FIELD(d, vehicle);
        FIELD(d, wheel);
        FIELD(d, readout);
    }

    void start() override;
    void update() override;

    int shownKmh() const { return shown_; }

private:
    Rigidbody* body_ = nullptr;
    int shown_ = -1;
};

}  // namespace tv
