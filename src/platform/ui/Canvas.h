#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {

// Root of a screen-overlay UI: its rectangle is the whole screen, laid out in units of a reference
// resolution and scaled to the real screen. `matchWidthOrHeight` 0 keeps the reference width,
// 1 the reference height; in between the scale blends the two geometrically.
//
// `Expand` instead scales so the whole reference rectangle fits the screen: a screen of another
// shape gets extra room along one side, never less than the reference on either, so panels laid
// out for the reference never overlap. With `useSafeArea` the canvas keeps inside the screen's
// safe area (clear of a notch or rounded corners).
class Canvas : public Component {
public:
    enum class ScaleMode { MatchWidthOrHeight, Expand };
    Vec2 referenceResolution{1280, 720};
    float matchWidthOrHeight = 0.5f;
    ScaleMode screenMatchMode = ScaleMode::MatchWidthOrHeight;
    bool useSafeArea = true;
    int sortingOrder = 0;  // higher draws on top and is hit first

    static void describe(Describe<Canvas>& d);

    float scaleFactor(Vec2 screenSize) const;
    // Screen pixels kept clear at the left, bottom, right and top.
    Vec4 insets() const;
    // A canvas under another canvas is just a rectangle of its parent.
    bool isRootCanvas() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace tv
