#pragma once
#include "platform/core/Component.h"
#include "platform/input/PointerEventData.h"
#include "platform/ui/Graphic.h"

namespace tv {


// Base of button, toggle and slider: takes presses while interactable and tints its target graphic
// (the Graphic on its own object unless one is set) while pressed or not interactable.
class Selectable : public Component, public PointerHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor{1, 1, 1, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool pressed() const { return presses_ > 0; }
    // Takes events: interactable, enabled and on an active object.
    bool acceptsInput() const { return interactable && isActiveAndEnabled(); }

    bool handlesPointer(PointerEventKind kind) const override;
    void onPointerEvent(PointerEventKind kind, const PointerEventData& e) override;
    // Brings the look up to date with the state (the UI calls it before drawing).
    virtual void refreshVisuals();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    template <class T>
    static void describeSelectable(Describe<T>& d) {
        FIELD(d, interactable);
        FIELD(d, targetGraphic);
        FIELD(d, normalColor);
        FIELD(d, pressedColor);
        FIELD(d, disabledColor);
    }
    Graphic* graphic() const;

private:
    int presses_ = 0;
};

}  // namespace tv
