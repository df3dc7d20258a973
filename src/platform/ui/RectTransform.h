#pragma once
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {

class GameObject;

// A laid-out rectangle in screen pixels: `toScreen` maps the rectangle's local coordinates (origin at
// its pivot) to the screen, bottom-left origin.
struct UiFrame {
    Mat3 toScreen{1.f};
    Vec2 min{0}, max{0};  // the rectangle in local coordinates
    // How far the screen's edges lie past this rectangle's (left, bottom, right, top; local units):
    // non-zero only on the sides where its edge lies on its canvas's safe-area edge.
    Vec4 beyond{0};

    Vec2 size() const { return max - min; }
    Vec2 toScreenPoint(Vec2 local) const;
    // False when the frame is degenerate (zero scale).
    bool toLocalPoint(Vec2 screen, Vec2& local) const;
    bool contains(Vec2 screen) const;
    // Bottom-left, top-left, top-right, bottom-right, in screen pixels.
    std::array<Vec2, 4> corners() const;
    // Length of the local x axis on screen: the frame's scale.
    float scale() const;
    // The rectangle grown out to the screen's edges past the safe area.
    UiFrame bled() const;
};

// The layout rectangle of a UI object: anchors in the parent's rectangle, pivot, size and position.
// Rotation and scale come from the object's Transform (its local rotation about z and its local
// scale); the Transform's position is not used for UI objects.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f};
    Vec2 anchorMax{0.5f};
    Vec2 pivot{0.5f};
    Vec2 sizeDelta{100, 100};      // size beyond the anchors' span (the size when the anchors meet)
    Vec2 anchoredPosition{0};      // the pivot's offset from the anchor point
    // Where its edges lie on the safe area's, its own graphics reach on to the screen's edges there
    // (a full-screen shade or a bar along the bottom leaves no strip of the scene beside a notch);
    // its children still keep to the safe area.
    bool bleed = false;

    static void describe(Describe<RectTransform>& d);

    // Where the rectangle is on the screen now.
    UiFrame frame() const;
    // The four corners in screen pixels (for a screen-overlay canvas the world and screen are the
    // same space): bottom-left, top-left, top-right, bottom-right, z = 0.
    std::array<Vec3, 4> getWorldCorners() const;
    Vec2 rectSize() const { return frame().size(); }

    // Stretches to fill the parent.
    void stretch();
};

// A screen-overlay canvas draws in screen space, so a world corner is already a screen point.
inline Vec2 worldToScreenPoint(Vec3 world) { return Vec2(world.x, world.y); }

// Layout: the frame of `child` inside its parent's frame. An object without a RectTransform shares
// its parent's rectangle.
UiFrame childFrame(const UiFrame& parent, const GameObject& child);
// The frame of any object, walking up to its root canvas (or the whole screen without one).
UiFrame frameOf(const GameObject& object, Vec2 screenSize);

}  // namespace tv
