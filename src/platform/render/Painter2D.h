#pragma once
// What the UI draws with: tinted built-in sprites on screen quads, and text.
// Screen coordinates are pixels with the origin at the bottom-left.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/core/Math.h"

namespace tv {

// Shapes drawn by our own code (signed-distance shader), so no image files are needed.
enum class Sprite : uint8_t {
    None,
    Rect,
    RoundedRect,
    Circle,
    Ring,
    ArrowLeft,
    ArrowRight,
    ArrowUp,
    ArrowDown,
    Pedal,
    Knob,
    Wheel,
    Lamp,
    Camera,
    Trumpet,
    Check,
    Cross,
    TurnLeft,
    TurnRight,
    Pause,
    Count
};
const char* spriteName(Sprite s);
Sprite spriteFromName(std::string_view name);  // Sprite::None when unknown

class Painter2D {
public:
    virtual ~Painter2D() = default;
    virtual Vec2 screenSize() const = 0;
    // corners: bottom-left, top-left, top-right, bottom-right (any rotation).
    virtual void sprite(Sprite s, const std::array<Vec2, 4>& corners, Color tint) = 0;
    // Text on one line with its baseline-left at `origin`; pixelSize is the em height.
    virtual void text(std::string_view utf8, Vec2 origin, float pixelSize, Color tint) = 0;
    // Width and height in pixels of the text at that size (same metrics headless and windowed).
    virtual Vec2 measureText(std::string_view utf8, float pixelSize) = 0;
};

// Anything that draws over the 3D view (UI canvases, the advert cover). Registered with the
// scene's render system; drawn by ascending order after every camera.
class OverlayDrawer {
public:
    virtual ~OverlayDrawer() = default;
    virtual int overlayOrder() const { return 0; }
    virtual void drawOverlay(Painter2D& painter) = 0;
    // Called instead of drawOverlay on frames nobody can see.
    virtual void overlayHidden() {}
};

}  // namespace tv
