#pragma once
// What the UI draws with: tinted built-in sprites on screen quads, and text.
// Screen coordinates are pixels with the origin at the bottom-left.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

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

// The quads a painter made for one widget, kept by the widget between frames so an unchanged one
// is drawn again by copying them instead of working them out. Only the painter that made a record
// reads its bytes.
struct PaintRecord {
    uint64_t key = 0;    // the widget's summary of what it drew
    uint64_t maker = 0;  // the painter, and the state of its atlas, the quads belong to; 0: none
    uint32_t count = 0;  // quads as the painter counts them
    std::vector<std::byte> bytes;
};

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

    // Keeping a widget's quads: what is drawn between beginRecord and endRecord is also kept in the
    // record, and endRecord says whether it was (a painter that keeps nothing returns false). replay
    // draws a record's quads again, in order, and returns false when it cannot (another painter made
    // them, or what they point into has changed) so the widget draws afresh.
    virtual void beginRecord() {}
    virtual bool endRecord(PaintRecord&) { return false; }
    virtual bool replay(const PaintRecord&) { return false; }

    // A point in what has been drawn this frame; rewind takes back everything drawn after it. What
    // was drawn and taken back leaves its room behind (the painter's frame, the widgets' records,
    // the glyphs met), so later frames that draw as much allocate nothing.
    struct Mark {
        size_t quads = 0;
        int drawn = 0, built = 0;
    };
    virtual Mark mark() const { return {}; }
    virtual void rewind(const Mark&) {}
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
    // In a load's unseen frame, after drawOverlay: make ready what could be drawn later (what is
    // hidden now), leaving nothing more drawn.
    virtual void warmOverlay(Painter2D& painter) { (void)painter; }
};

}  // namespace tv
