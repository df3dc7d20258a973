#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {

// Root of a screen-overlay UI: its rectangle is the whole screen, laid out in units of a reference
// resolution and scaled to the real screen. `matchWidthOrHeight` 0 keeps the reference width,
// 1 the reference height; in between the scale blends the two geometrically.
class Canvas : public Component {
public:
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    int sortingOrder = 0;  // higher draws on top and is hit first

    static void describe(Describe<Canvas>& d);

    float scaleFactor(Vec2 screenSize) const;
    // A canvas under another canvas is just a rectangle of its parent.
    bool isRootCanvas() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace tv
