#pragma once
// Platform events in a backend-neutral form. The window backend translates its events into these
// and hands them to the Input service; tests and automation scripts inject them directly.
// Screen positions are pixels with the origin at the bottom-left of the window.
// Mouse buttons use SDL's numbers (1 left, 2 middle, 3 right); WindowResized carries the new screen
// size in `position`; a repeated KeyDown for a held key is ignored.
#include <cstdint>

#include "platform/core/Math.h"

namespace tv {

enum class InputEventType : uint8_t {
    FingerDown,
    FingerMove,
    FingerUp,
    FingerCancel,
    MouseDown,
    MouseMove,
    MouseUp,
    MouseWheel,
    KeyDown,
    KeyUp,
    Accelerometer,
    GamepadAxis,
    GamepadButtonDown,
    GamepadButtonUp,
    WindowResized,
    FocusLost,  // the window lost focus or was minimised, or the app went to the background
    Quit,
};

struct InputEvent {
    InputEventType type;
    int64_t id = 0;       // finger id, mouse button, key code (SDL keycode values), gamepad axis/button
    Vec2 position{0};     // pixels, bottom-left origin (fingers, mouse)
    Vec2 delta{0};        // mouse/finger motion in pixels; wheel x/y
    Vec3 value{0};        // accelerometer in g; gamepad axis value in x (-1..1)
};

}  // namespace tv
