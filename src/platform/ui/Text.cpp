#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"

namespace tv {

void Text::describe(Describe<Text>& d) {
    FIELD(d, text);
    FIELD(d, fontSize);
    FIELD(d, color);
    FIELD(d, raycastTarget);
    ENUM_FIELD(d, alignment, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
               "LowerLeft", "LowerCenter", "LowerRight");
    ENUM_FIELD(d, fit, "Wrap", "Shrink", "Overflow");
    FIELD(d, minScale);
    FIELD(d, keyboardHint);
}

namespace {
// Fractions of the em for placing baselines without asking the font (the UI font's proportions).
constexpr float kAscent = 0.93f, kDescent = 0.24f, kCapHeight = 0.73f, kLineHeight = 1.17f;
// Rounding in the font's advance widths must not break a line that was laid out to fit exactly.
constexpr float kSlack = 0.5f;
// Each shrinking step; small enough that a label ends close to the largest size that fits.
constexpr float kShrinkStep = 0.92f;

bool isSpace(char c) { return c == ' ' || c == '\t'; }
}  // namespace

void Text::reserve(size_t chars, size_t lines) {
    text.reserve(chars);
    laidText_.reserve(chars);
    lines_.reserve(lines);
}

// Greedy word wrap of every paragraph at `width` (no limit when width <= 0). Returns whether every
// line fits across.
bool Text::wrapAt(Painter2D& painter, float px, float width) {
    lines_.clear();
    bool fits = true;
    const std::string_view all(text);
    size_t para = 0;
    while (para <= all.size()) {
        size_t end = all.find('\n', para);
        if (end == std::string_view::npos) end = all.size();
        if (fit != TextFit::Wrap || width <= 0) {
            lines_.emplace_back(uint32_t(para), uint32_t(end - para));
            if (width > 0 && painter.measureText(all.substr(para, end - para), px).x > width + kSlack) fits = false;
        } else {
            size_t start = para;
            while (start < end && isSpace(all[start])) ++start;
            if (start == end) lines_.emplace_back(uint32_t(para), 0u);
            while (start < end) {
                // Take words while the line stays inside the width; a line holds at least one word.
                size_t lineEnd = start;
                size_t pos = start;
                while (pos < end) {
                    size_t wordEnd = pos;
                    while (wordEnd < end && !isSpace(all[wordEnd])) ++wordEnd;
                    const bool first = lineEnd == start;
                    if (!first && painter.measureText(all.substr(start, wordEnd - start), px).x > width + kSlack) break;
                    lineEnd = wordEnd;
                    pos = wordEnd;
                    while (pos < end && isSpace(all[pos])) ++pos;
                }
                const std::string_view line = all.substr(start, lineEnd - start);
                if (painter.measureText(line, px).x > width + kSlack) fits = false;  // one word too long
                lines_.emplace_back(uint32_t(start), uint32_t(lineEnd - start));
                start = pos;
            }
        }
        para = end + 1;
    }
    return fits;
}

void Text::layout(Painter2D& painter, float px, Vec2 box) {
    if (px == laidPx_ && box == laidBox_ && fit == laidFit_ && minScale == laidMin_ && text == laidText_) return;
    laidText_ = text;
    laidPx_ = px;
    laidBox_ = box;
    laidFit_ = fit;
    laidMin_ = minScale;

    if (fit == TextFit::Overflow) {
        wrapAt(painter, px, 0);
        fitPx_ = px;
        return;
    }
    const float smallest = px * std::clamp(minScale, 0.05f, 1.0f);
    float size = px;
    for (;;) {
        const bool across = wrapAt(painter, size, box.x);
        // One line may stand a little over a snug box (it is centred on it); more lines must fit.
        const bool down = box.y <= 0 || lines_.size() < 2 || float(lines_.size()) * size * kLineHeight <= box.y + kSlack;
        if ((across && down) || size <= smallest) break;
        size = std::max(size * kShrinkStep, smallest);
    }
    fitPx_ = size;
}

void Text::addPaintKey(PaintKey& key) const {
    const bool hintShown = keyboardHint && Input::of(engine()).keyboardInUse();
    key.add(std::string_view(text)).add(fontSize).add(alignment).add(fit).add(minScale).add(keyboardHint).add(hintShown);
}

void Text::paint(Painter2D& painter, const UiFrame& frame) {
    const Color c = drawColor();
    if (text.empty() || c.a <= 0 || fontSize <= 0) return;
    if (keyboardHint && !Input::of(engine()).keyboardInUse()) return;
    const float fullPx = float(fontSize) * frame.scale();
    if (fullPx < 0.5f) return;

    // Text is drawn upright in the rectangle's screen bounds; UI labels are not rotated.
    const std::array<Vec2, 4> k = frame.corners();
    Vec2 lo = k[0], hi = k[0];
    for (const Vec2& p : k) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    layout(painter, fullPx, hi - lo);
    const float px = fitPx_;
    if (px < 0.5f) return;

    const float lh = px * kLineHeight;
    int lines = int(lines_.size());
    // Still too tall at the smallest size: the lines that would leave the box are left out.
    if (fit != TextFit::Overflow && hi.y > lo.y) lines = std::clamp(int((hi.y - lo.y + kSlack) / lh), 1, lines);
    const int col = int(alignment) % 3, row = int(alignment) / 3;
    float firstBaseline;
    if (row == 0) firstBaseline = hi.y - px * kAscent;
    else if (row == 2) firstBaseline = lo.y + px * kDescent + lh * float(lines - 1);
    else firstBaseline = (lo.y + hi.y) * 0.5f + (lh * float(lines - 1) - px * kCapHeight) * 0.5f;

    const std::string_view all(text);
    for (int i = 0; i < lines; ++i) {
        const std::string_view line = all.substr(lines_[size_t(i)].first, lines_[size_t(i)].second);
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
