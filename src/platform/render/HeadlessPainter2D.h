#pragma once
#include "platform/render/Painter2D.h"

namespace tv {

// Draws nothing but measures text with the real font, so UI layout is the same without a window.
// Counts what it was asked to draw, which tests of overlays can check.
class HeadlessPainter2D : public Painter2D {
public:
    explicit HeadlessPainter2D(Vec2 screen = {1280, 720}) : screen_(screen) {}
    void setScreenSize(Vec2 s) { screen_ = s; }
    Vec2 screenSize() const override { return screen_; }
    void sprite(Sprite, const std::array<Vec2, 4>&, Color) override { ++sprites_; }
    void text(std::string_view, Vec2, float, Color) override { ++texts_; }
    Vec2 measureText(std::string_view utf8, float pixelSize) override;

    int spriteCount() const { return sprites_; }
    int textCount() const { return texts_; }
    void resetCounts() { sprites_ = texts_ = 0; }

private:
    Vec2 screen_;
    int sprites_ = 0, texts_ = 0;
};

}  // namespace tv
