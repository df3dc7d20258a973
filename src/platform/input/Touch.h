#pragma once
#include <cstdint>

#include "platform/core/Math.h"

namespace tv {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the screen (or the left mouse button, unless that is switched off).
struct Touch {
    // Small and reused: the lowest number no other current touch has.
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position{0};       // pixels, bottom-left origin
    Vec2 deltaPosition{0};  // movement since the last frame, pixels
    Vec2 rawPosition{0};    // where it went down
};

// What the UI sees of a pointer this frame, in the order the platform reported it.
enum class PointerAction : uint8_t { Down, Move, Up, Cancel };
struct PointerSample {
    PointerAction action = PointerAction::Down;
    int pointerId = 0;  // the touch's fingerId, or kMousePointerId for a mouse that is not a touch
    Vec2 position{0};
    Vec2 delta{0};
};
inline constexpr int kMousePointerId = -1;

}  // namespace tv
