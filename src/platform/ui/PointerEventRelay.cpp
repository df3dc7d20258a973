/*
 * Passes each pointer event to two sets of handlers: the scene's bindings for that kind, then the
 * entries added from code. handlesPointer() looks through the same two sets to tell whether a kind
 * is wanted, and pointerHandlerGone() is called both on disable and on destroy.
 */
#include "platform/ui/PointerEventRelay.h"

namespace tv {

void PointerEventRelay::describe(Describe<PointerEventRelay>& d) {
    FIELD(d, pointerDown);
    FIELD(d, pointerUp);
    FIELD(d, pointerClick);
    FIELD(d, beginDrag);
    FIELD(d, drag);
    FIELD(d, endDrag);
    FIELD(d, pointerHeld);
}

void PointerEventRelay::addEntry(PointerEventKind kind, std::function<void(const PointerEventData&)> callback) {
    entries.push_back({kind, std::move(callback)});
}

// Both handlesPointer() and onPointerEvent() pick their list here, so a new kind needs its case in
// this switch to reach its own bindings.
const EventList& PointerEventRelay::bindings(PointerEventKind kind) const {
    switch (kind) {
        case PointerEventKind::Down: return pointerDown;
        case PointerEventKind::Up: return pointerUp;
        case PointerEventKind::Click: return pointerClick;
        case PointerEventKind::BeginDrag: return beginDrag;
        case PointerEventKind::Drag: return drag;
        case PointerEventKind::EndDrag: return endDrag;
        case PointerEventKind::Held: return pointerHeld;
    }
    return pointerDown;
}

bool PointerEventRelay::handlesPointer(PointerEventKind kind) const {
    if (!bindings(kind).empty()) return true;
    // An entry counts by its kind alone, even with an empty callback, which onPointerEvent()
    // skips.
    for (const Entry& e : entries)
        if (e.kind == kind) return true;
    return false;
}

void PointerEventRelay::onPointerEvent(PointerEventKind kind, const PointerEventData& e) {
    invokeAll(bindings(kind));
    // By index: a callback may append entries.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].kind == kind && entries[i].callback) entries[i].callback(e);
}

void PointerEventRelay::onDisable() { pointerHandlerGone(*this); }
void PointerEventRelay::onDestroy() { pointerHandlerGone(*this); }

}  // namespace tv
