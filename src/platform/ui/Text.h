#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/Graphic.h"

namespace tv {

enum class TextAnchor : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// How a text longer than its rectangle is kept inside it.
enum class TextFit : uint8_t {
    Wrap,      // break lines between words; if that is still too big, shrink
    Shrink,    // one line per '\n', shrunk until the widest fits
    Overflow,  // drawn as it is, past the edges
};

// A label: lines split at '\n', aligned in the object's rectangle, kept inside it (see TextFit).
// When even the smallest size does not fit, the lines that would leave the rectangle's bottom
// are left out. Labels do not take pointers unless asked (raycastTarget), so a label on a button
// never hides the button.
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 24;  // em height in reference pixels; the canvas scales it
    TextAnchor alignment = TextAnchor::MiddleCenter;
    TextFit fit = TextFit::Wrap;
    // The smallest size shrinking may reach, as a fraction of fontSize.
    float minScale = 0.5f;
    // A key-cap hint: drawn only once a keyboard has been used (a touch screen hides it again).
    bool keyboardHint = false;

    Text() { raycastTarget = false; }
    static void describe(Describe<Text>& d);

    // Copies into the kept string: a text that fits what it already holds takes no allocation.
    void setText(std::string_view s) { text.assign(s); }
    // Room for texts of up to `chars` characters in up to `lines` lines, so a label whose text
    // changes during play (a hint, a counter) allocates nothing when it does.
    void reserve(size_t chars, size_t lines = 4);
    void paint(Painter2D& painter, const UiFrame& frame) override;

    // The size and lines of the last layout (for tests and the bot's readers).
    float laidOutPixelSize() const { return fitPx_; }
    int laidOutLineCount() const { return int(lines_.size()); }

protected:
    void addPaintKey(PaintKey& key) const override;

private:
    // Lays `text` out for a box; kept until the text, size or box changes, so a still label is
    // measured once rather than every frame.
    void layout(Painter2D& painter, float px, Vec2 box);
    bool wrapAt(Painter2D& painter, float px, float width);

    std::vector<std::pair<uint32_t, uint32_t>> lines_;  // offset and length in `text`
    std::string laidText_;
    float laidPx_ = -1, fitPx_ = 0;
    Vec2 laidBox_{-1};
    TextFit laidFit_ = TextFit::Wrap;
    float laidMin_ = 0;
};

}  // namespace tv
