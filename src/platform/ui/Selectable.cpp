/*
 * Counts the presses held on a control and turns that count, together with interactable, into the
 * tint of its graphic. Disabling or destroying the control clears the count and calls
 * pointerHandlerGone().
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Graphic.h"

namespace tv {

Graphic* Selectable::graphic() const { return targetGraphic ? targetGraphic.get() : gameObject().getComponent<Graphic>(); }

bool Selectable::handlesPointer(PointerEventKind kind) const {
    return kind == PointerEventKind::Down || kind == PointerEventKind::Up;
}

void Selectable::onPointerEvent(PointerEventKind kind, const PointerEventData&) {
    // An Up is counted even when input is no longer accepted, so a press begun earlier still ends.
    // With two presses held, one Up leaves the control pressed.
    if (kind == PointerEventKind::Down && acceptsInput()) ++presses_;
    else if (kind == PointerEventKind::Up && presses_ > 0) --presses_;
    refreshVisuals();
}

void Selectable::refreshVisuals() {
    Graphic* g = graphic();
    if (!g) return;
    if (!interactable) g->setTint(disabledColor);
    else if (presses_ > 0) g->setTint(pressedColor);
    else g->setTint(normalColor);
}

void Selectable::onEnable() { refreshVisuals(); }

void Selectable::onDisable() {
    presses_ = 0;
    refreshVisuals();
    pointerHandlerGone(*this);
}

void Selectable::onDestroy() {
    presses_ = 0;
    pointerHandlerGone(*this);
}

}  // namespace tv
