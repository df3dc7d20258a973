#pragma once
#include <string>

#include "platform/core/Behaviour.h"
#include "platform/input/PointerEventData.h"

namespace tv {

class VirtualAxis;

// On a UI button: while any pointer (or bound key) holds the button, the virtual axis `axisName`
// moves towards `axisValue` at `responseSpeed` per second; once let go it returns to 0 at
// `returnSpeed` (0 or less: at once).
class AxisButton : public Behaviour, public PointerHandler {
public:
    std::string axisName = "Vertical";
    float axisValue = 1;
    float responseSpeed = 3;
    float returnSpeed = 3;

    static void describe(Describe<AxisButton>& d);

    bool pressed() const { return presses_ > 0; }
    VirtualAxis* axis();

    bool handlesPointer(PointerEventKind kind) const override;
    void onPointerEvent(PointerEventKind kind, const PointerEventData& e) override;
    void onDisable() override;
    void onDestroy() override;

private:
    VirtualAxis* axis_ = nullptr;
    std::string axisOf_;
    int presses_ = 0;
};

}  // namespace tv
