#pragma once
#include <cstdint>

#include "platform/core/Math.h"

namespace tv {

class Component;
class GameObject;

// The pointer event a UI handler is reacting to. Handlers bound from a scene take at most one simple
// argument, so they read this through UiSystem::currentPointerEvent() instead.
struct PointerEventData {
    int pointerId = 0;        // one per finger; the mouse, or a key pressing a button, has its own
    Vec2 position{0};         // now, screen pixels, bottom-left origin
    Vec2 delta{0};            // since this pointer's previous event
    Vec2 pressPosition{0};    // where it went down
    GameObject* pointerPress = nullptr;  // object that took the press
    GameObject* pointerDrag = nullptr;   // object that takes the drags
    GameObject* hovered = nullptr;       // topmost raycast target under the pointer now
    bool dragging = false;
    bool fromKey = false;     // a bound key or gamepad button, not a finger
};

// Held: once every frame, after that frame's other events, while the pointer stays down.
enum class PointerEventKind : uint8_t { Down, Up, Click, BeginDrag, Drag, EndDrag, Held };

// Implemented by components that react to pointers (buttons, sliders, the relay, axis buttons).
// The UI picks the nearest object up from the hit target that handles a kind, and delivers it to every
// handler of that kind on that object, in component order.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool handlesPointer(PointerEventKind kind) const = 0;
    virtual void onPointerEvent(PointerEventKind kind, const PointerEventData& event) = 0;
};

// Told when a pointer handler's object stops taking events (disabled, hidden or destroyed), so
// presses held on it are dropped rather than kept pointing at it.
class PointerTargetListener {
public:
    virtual ~PointerTargetListener() = default;
    virtual void pointerTargetGone(GameObject& object) = 0;
};
// Handlers call this from onDisable and onDestroy.
void pointerHandlerGone(Component& handler);

}  // namespace tv
