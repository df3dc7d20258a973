#pragma once
#include "platform/core/Reflect.h"
#include "platform/ui/Selectable.h"

namespace tv {

class RectTransform;

// A value between minValue and maxValue set by pressing and dragging along the track (the handle's
// parent rectangle when a handle is set, else the slider's own). A change of value calls
// onValueChanged, whose bindings without an argument of their own get the new value.
class Slider : public Selectable {
public:
    enum class Direction : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    EventList onValueChanged;

    static void describe(Describe<Slider>& d);

    // Clamped to the range (rounded with wholeNumbers); calls onValueChanged when it changed.
    void setValue(float v);
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float n);

    bool handlesPointer(PointerEventKind kind) const override;
    void onPointerEvent(PointerEventKind kind, const PointerEventData& e) override;
    void refreshVisuals() override;
    void onEnable() override;

private:
    float constrain(float v) const;
    void setFromPointer(Vec2 screen);
};

}  // namespace tv
