#pragma once
#include <string>

#include "platform/ui/Graphic.h"

namespace tv {

enum class TextAnchor : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// A label: lines split at '\n', aligned in the object's rectangle, no wrapping. Labels do not take
// pointers unless asked (raycastTarget), so a label on a button never hides the button.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 24;  // em height in reference pixels; the canvas scales it
    TextAnchor alignment = TextAnchor::MiddleCenter;

    Text() { raycastTarget = false; }
    static void describe(Describe<Text>& d);

    void setText(std::string s) { text = std::move(s); }
    void paint(Painter2D& painter, const UiFrame& frame) override;
};

}  // namespace tv
