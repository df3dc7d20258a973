/*
 * Runs the button's scene bindings on a click; other pointer events go on to Selectable.
 */
#include "platform/ui/Button.h"

namespace tv {

void Button::describe(Describe<Button>& d) {
    describeSelectable(d);
    FIELD(d, onClick);
}

bool Button::handlesPointer(PointerEventKind kind) const {
    return kind == PointerEventKind::Click || Selectable::handlesPointer(kind);
}

void Button::onPointerEvent(PointerEventKind kind, const PointerEventData& e) {
    if (kind == PointerEventKind::Click) {
        // A click ends here even when input is refused.
        if (acceptsInput()) invokeAll(onClick);
        return;
    }
    Selectable::onPointerEvent(kind, e);
}

}  // namespace tv
