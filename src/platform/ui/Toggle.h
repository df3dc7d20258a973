#pragma once
#include "platform/core/Reflect.h"
#include "platform/ui/Selectable.h"

namespace tv {

class GameObject;

// An on/off switch: a click flips isOn; `graphic` (the check mark) is shown while on. A change of
// state calls onValueChanged, whose bindings without an argument of their own get the new state.
class Toggle : public Selectable {
public:
    bool isOn = false;
    Ref<GameObject> graphic;
    EventList onValueChanged;

    static void describe(Describe<Toggle>& d);

    // Sets the state; calls onValueChanged when it changed.
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on);

    bool handlesPointer(PointerEventKind kind) const override;
    void onPointerEvent(PointerEventKind kind, const PointerEventData& e) override;
    void onEnable() override;

private:
    void showGraphic();
};

}  // namespace tv
