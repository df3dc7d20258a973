#pragma once
#include <functional>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"
#include "platform/input/PointerEventData.h"

namespace tv {

// Hands pointer events on its object to handlers: the scene binds them per kind (pointerDown,
// pointerUp, pointerClick, beginDrag, drag, endDrag, and pointerHeld, called every frame while a
// pointer holds the object down), and code appends entries that receive the event itself. It takes only the kinds it has something bound to, so other kinds pass on to its parents.
// Scene handlers take no pointer argument; they read UiSystem::currentPointerEvent().
class PointerEventRelay : public Behaviour, public PointerHandler {
public:
    EventList pointerDown;
    EventList pointerUp;
    EventList pointerClick;
    EventList beginDrag;
    EventList drag;
    EventList endDrag;
    EventList pointerHeld;

    struct Entry {
        PointerEventKind kind;
        std::function<void(const PointerEventData&)> callback;
    };
    std::vector<Entry> entries;

    static void describe(Describe<PointerEventRelay>& d);
    void addEntry(PointerEventKind kind, std::function<void(const PointerEventData&)> callback);

    bool handlesPointer(PointerEventKind kind) const override;
    void onPointerEvent(PointerEventKind kind, const PointerEventData& e) override;
    void onDisable() override;
    void onDestroy() override;

private:
    const EventList& bindings(PointerEventKind kind) const;
};

}  // namespace tv
