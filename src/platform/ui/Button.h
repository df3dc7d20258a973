#pragma once
#include "platform/core/Reflect.h"
#include "platform/ui/Selectable.h"

namespace tv {

// Calls its onClick bindings when a pointer that went down on it comes up on it.
class Button : public Selectable {
public:
    EventList onClick;

    static void describe(Describe<Button>& d);
    bool handlesPointer(PointerEventKind kind) const override;
    void onPointerEvent(PointerEventKind kind, const PointerEventData& e) override;
};

}  // namespace tv
