#include "platform/input/virtual/AxisButton.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/virtual/VirtualAxisSystem.h"

namespace tv {

void AxisButton::describe(Describe<AxisButton>& d) {
    FIELD(d, axisName);
    FIELD(d, axisValue);
    FIELD(d, responseSpeed);
    FIELD(d, returnSpeed);
}

VirtualAxis* AxisButton::axis() {
    // Looked up on the first press, not at wake, so a field set after the component is added still counts.
    if (!axis_ || axisOf_ != axisName) {
        scene().system<VirtualAxisSystem>();
        axis_ = Input::of(engine()).virtualAxis(axisName);
        axisOf_ = axisName;
    }
    return axis_;
}

bool AxisButton::handlesPointer(PointerEventKind kind) const {
    return kind == PointerEventKind::Down || kind == PointerEventKind::Up;
}

void AxisButton::onPointerEvent(PointerEventKind kind, const PointerEventData&) {
    if (!isActiveAndEnabled()) return;
    if (kind == PointerEventKind::Down) {
        // Two fingers on one button hold it until both are up.
        if (presses_++ == 0) axis()->hold(this, axisValue, responseSpeed, returnSpeed);
    } else if (kind == PointerEventKind::Up && presses_ > 0) {
        if (--presses_ == 0) axis()->release(this);
    }
}

void AxisButton::onDisable() {
    if (presses_ > 0 && axis_) axis_->release(this);
    presses_ = 0;
    pointerHandlerGone(*this);
}

void AxisButton::onDestroy() { onDisable(); }

}  // namespace tv
