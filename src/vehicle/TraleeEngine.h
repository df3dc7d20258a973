#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class VirtualAxis;
class WheelCollider;

// Drives two trolley wheels with the tractor's throttle axis, so the trolley pushes along with the
// tractor forwards and backwards rather than being dragged.
class TraleeEngine : public Behaviour {
public:
    Ref<WheelCollider> TLWC;
    Ref<WheelCollider> TRWC;
    float speed = 0;  // N·m at full throttle

    static void describe(Describe<TraleeEngine>& d);

    void start() override;
    void update() override;

private:
    VirtualAxis* vertical_ = nullptr;
};

}  // namespace tv
