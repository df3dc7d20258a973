#pragma once
// A gate across the way into a field, shut until the player opens it from the drive panel: while
// the tractor waits at it (in its approach volume) the OPEN GATE button shows; a press takes the
// barrier away at once (so nothing waits on the leaves) and swings each leaf about its post, over
// `swingSeconds`, back along the fence. Driving into the shut gate ends the drive like any fence.
#include "platform/core/Behaviour.h"

namespace tv {

class FieldGate : public Behaviour {
public:
    Ref<GameObject> openButton;  // the panel's OPEN GATE button
    Ref<GameObject> barrier;     // across the way while shut: an obstacle like the fence
    Ref<GameObject> leftLeaf;    // each leaf's hinge on its post; shut at its authored turn
    Ref<GameObject> rightLeaf;
    float swingDegrees = 180.f;  // the left leaf turns by -swingDegrees about up, the right by +
    float swingSeconds = 1.f;

    static void describe(auto& d) {
        FIELD(d, openButton);
        FIELD(d, barrier);
        FIELD(d, leftLeaf);
        FIELD(d, rightLeaf);
        FIELD(d, swingDegrees);
        FIELD(d, swingSeconds);
        HANDLER(d, openGate);
    }
    void openGate();
    bool isOpen() const { return open_; }
    // 0 shut ... 1 swung fully open.
    float swing() const { return swing_; }
    void start() override;
    void update() override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    void pose();

    bool open_ = false;
    float swing_ = 0.f;
    Quat leftShut_{1, 0, 0, 0}, rightShut_{1, 0, 0, 0};
};

}  // namespace tv
