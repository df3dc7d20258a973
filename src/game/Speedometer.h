#pragma once
#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

namespace tv {

class GameObject;
class Rigidbody;

// The drive panel's speed readout, in whole kilometres an hour.
class Speedometer : public Behaviour {
public:
    Ref<GameObject> vehicle;  // carries the rigid body
    Ref<Text> readout;

    static void describe(auto& d) {
        FIELD(d, vehicle);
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
