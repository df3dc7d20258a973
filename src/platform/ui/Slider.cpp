/*
 * Turns presses and drags along a track into a value, and that value into the anchors of the fill
 * and handle. Pointer input passes through setFromPointer() and setNormalizedValue() to
 * setValue(), which constrains and stores the value, updates the visuals and then notifies.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace tv {

void Slider::describe(Describe<Slider>& d) {
    describeSelectable(d);
    FIELD(d, minValue);
    FIELD(d, maxValue);
    FIELD(d, value);
    FIELD(d, wholeNumbers);
    ENUM_FIELD(d, direction, "LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom");
    FIELD(d, fillRect);
    FIELD(d, handleRect);
    FIELD(d, onValueChanged);
}

float Slider::constrain(float v) const {
    // The bounds may come in either order: with minValue 10 and maxValue 0, clamping runs from 0
    // to 10, while a normalized 0.25 means 7.5.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = clampf(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValueWithoutNotify(float v) {
    value = constrain(v);
    refreshVisuals();
}

void Slider::setValue(float v) {
    const float c = constrain(v);
    // Compared after constraining, so dragging on past an end, or within one whole-number step,
    // doesn't call the handlers again.
    if (c == value) return;
    setValueWithoutNotify(c);
    invokeAll(onValueChanged, HandlerArg(value));
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return clampf((value - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::setNormalizedValue(float n) { setValue(minValue + (maxValue - minValue) * clampf(n, 0.f, 1.f)); }

bool Slider::handlesPointer(PointerEventKind kind) const {
    return kind == PointerEventKind::BeginDrag || kind == PointerEventKind::Drag || Selectable::handlesPointer(kind);
}

void Slider::setFromPointer(Vec2 screen) {
    const GameObject* track = &gameObject();
    if (handleRect && handleRect->transform().parent()) track = &handleRect->transform().parent()->gameObject();
    const UiFrame f = frameOf(*track, UiSystem::screenSizeOf(scene()));
    Vec2 l;
    if (!f.toLocalPoint(screen, l)) return;
    const Vec2 s = f.size();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const float span = horizontal ? s.x : s.y;
    if (span <= 0) return;
    // On a track from -100 to 100, a press at local x 50 gives 150 / 200 = 0.75, or 0.25 once a
    // reversed direction flips it.
    float n = horizontal ? (l.x - f.min.x) / span : (l.y - f.min.y) / span;
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) n = 1 - n;
    setNormalizedValue(n);
}

void Slider::onPointerEvent(PointerEventKind kind, const PointerEventData& e) {
    if ((kind == PointerEventKind::Down || kind == PointerEventKind::Drag) && acceptsInput()) setFromPointer(e.position);
    if (kind == PointerEventKind::Down || kind == PointerEventKind::Up) Selectable::onPointerEvent(kind, e);
}

void Slider::refreshVisuals() {
    Selectable::refreshVisuals();
    const float n = normalizedValue();
    const bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    // Index a is the axis the slider runs along; across it both parts are anchored from 0 to 1.
    // With n = 0.25 and a reversed direction, the fill spans 0.75 to 1 and the handle sits at
    // 0.75.
    const int a = horizontal ? 0 : 1;
    if (fillRect) {
        fillRect->anchorMin[a] = reversed ? 1 - n : 0;
        fillRect->anchorMax[a] = reversed ? 1 : n;
        fillRect->anchorMin[1 - a] = 0;
        fillRect->anchorMax[1 - a] = 1;
    }
    if (handleRect) {
        handleRect->anchorMin[a] = handleRect->anchorMax[a] = reversed ? 1 - n : n;
        handleRect->anchorMin[1 - a] = 0;
        handleRect->anchorMax[1 - a] = 1;
    }
}

void Slider::onEnable() {
    // The public value may have been written directly, so it is constrained here without calling
    // onValueChanged. The base call then moves the fill and handle through the virtual
    // refreshVisuals().
    value = constrain(value);
    Selectable::onEnable();
}

}  // namespace tv
