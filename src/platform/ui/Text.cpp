#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/ui/RectTransform.h"

namespace tv {

void Text::describe(Describe<Text>& d) {
    FIELD(d, text);
    FIELD(d, fontSize);
    FIELD(d, color);
    FIELD(d, raycastTarget);
    ENUM_FIELD(d, alignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
               "LowerLeft", "LowerCenter", "LowerRight");
}

namespace {
// Fractions of the em for placing baselines without asking the font (the UI font's proportions).
constexpr float kAscent = 0.93f, kDescent = 0.24f, kCapHeight = 0.73f, kLineHeight = 1.17f;
}  // namespace

void Text::paint(Painter2D& painter, const UiFrame& frame) {
    const Color c = drawColor();
    if (text.empty() || c.a <= 0 || fontSize <= 0) return;
    const float px = float(fontSize) * frame.scale();
    if (px < 0.5f) return;

    // Text is drawn upright in the rectangle's screen bounds; UI labels are not rotated.
    const std::array<Vec2, 4> k = frame.corners();
    Vec2 lo = k[0], hi = k[0];
    for (const Vec2& p : k) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }

    int lines = 1;
    for (char ch : text)
        if (ch == '\n') ++lines;
    const float lh = px * kLineHeight;
    const int col = int(alignment) % 3, row = int(alignment) / 3;
    float firstBaseline;
    if (row == 0) firstBaseline = hi.y - px * kAscent;
    else if (row == 2) firstBaseline = lo.y + px * kDescent + lh * float(lines - 1);
    else firstBaseline = (lo.y + hi.y) * 0.5f + (lh * float(lines - 1) - px * kCapHeight) * 0.5f;

    std::string_view rest(text);
    for (int i = 0; i < lines; ++i) {
        const size_t nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        if (line.empty()) continue;
        float x = lo.x;
        if (col != 0) {
            const float w = painter.measureText(line, px).x;
            x = col == 1 ? (lo.x + hi.x - w) * 0.5f : hi.x - w;
        }
        painter.text(line, Vec2(x, firstBaseline - lh * float(i)), px, c);
    }
}

}  // namespace tv
