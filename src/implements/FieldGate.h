#pragma once
// A gate across the way into a field, shut until the player opens it from the drive panel: while
// the tractor waits at it (in its approach volume) the OPEN GATE button shows; a press swings the
// leaves open (the shut leaves, an obstacle like the fence, go and the open ones show) and the
// button goes for good. Driving into the shut gate ends the drive like any fence.
#include "platform/core/Behaviour.h"

namespace tv {

class FieldGate : public Behaviour {
public:
    Ref<GameObject> openButton;  // the panel's OPEN GATE button
    Ref<GameObject> shutLeaves;  // the leaves across the way, with their barrier
    Ref<GameObject> openLeaves;  // the leaves swung back along the fence

    static void describe(auto& d) {
        FIELD(d, openButton);
        FIELD(d, shutLeaves);
        FIELD(d, openLeaves);
        HANDLER(d, openGate);
    }
    void openGate();
    bool isOpen() const { return open_; }
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    bool open_ = false;
};

}  // namespace tv
