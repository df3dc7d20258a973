/*
 * Flips a stored state on click and shows or hides an object to match, while the press tint comes
 * from Selectable. setIsOn() ignores an unchanged state; otherwise it updates the state and the
 * object before the handlers run.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/GameObject.h"

namespace tv {

void Toggle::describe(Describe<Toggle>& d) {
    describeSelectable(d);
    FIELD(d, isOn);
    FIELD(d, graphic);
    FIELD(d, onValueChanged);
}

void Toggle::showGraphic() {
    // This is the Toggle's own object reference; its name hides Selectable::graphic(), which finds
    // the Graphic to tint.
    if (graphic && graphic->activeSelf() != isOn) graphic->setActive(isOn);
}

void Toggle::setIsOnWithoutNotify(bool on) {
    isOn = on;
    showGraphic();
}

void Toggle::setIsOn(bool on) {
    if (on == isOn) return;
    setIsOnWithoutNotify(on);
    invokeAll(onValueChanged, HandlerArg(isOn));
}

bool Toggle::handlesPointer(PointerEventKind kind) const {
    return kind == PointerEventKind::Click || Selectable::handlesPointer(kind);
}

void Toggle::onPointerEvent(PointerEventKind kind, const PointerEventData& e) {
    if (kind == PointerEventKind::Click) {
        if (acceptsInput()) setIsOn(!isOn);
        return;
    }
    Selectable::onPointerEvent(kind, e);
}

void Toggle::onEnable() {
    Selectable::onEnable();
    showGraphic();
}

}  // namespace tv
