#include "game/HouseAdvert.h"

namespace tv {

void drawHouseAdvert(Painter2D& p, const AdCardFrame& f) {
    p.sprite(Sprite::RoundedRect, f.box({0, 0}, {780, 460}), {0.93f, 0.90f, 0.78f, 1});
    p.sprite(Sprite::RoundedRect, f.box({0, 70}, {740, 260}), {0.52f, 0.74f, 0.93f, 1});
    p.sprite(Sprite::Rect, f.box({0, -70}, {740, 120}), {0.45f, 0.32f, 0.18f, 1});
    for (int i = 0; i < 5; ++i)
        p.sprite(Sprite::Rect, f.box({0, -100.f + 16.f * float(i)}, {740, 4}), {0.35f, 0.24f, 0.13f, 1});
    // The tractor stands on the left under the sun, the words have the sky to its right: nothing
    // is drawn over anything else, on any screen (the card only scales).
    const Vec2 t{-160, 0};
    p.sprite(Sprite::RoundedRect, f.box(t + Vec2{-40, 10}, {200, 70}), {0.80f, 0.16f, 0.10f, 1});
    p.sprite(Sprite::RoundedRect, f.box(t + Vec2{-95, 70}, {80, 80}), {0.80f, 0.16f, 0.10f, 1});
    p.sprite(Sprite::Rect, f.box(t + Vec2{-95, 75}, {56, 50}), {0.70f, 0.86f, 0.95f, 1});
    p.sprite(Sprite::Rect, f.box(t + Vec2{30, 55}, {10, 40}), {0.2f, 0.2f, 0.2f, 1});
    p.sprite(Sprite::Wheel, f.box(t + Vec2{-100, -25}, {120, 120}), {0.13f, 0.13f, 0.13f, 1});
    p.sprite(Sprite::Wheel, f.box(t + Vec2{40, -40}, {70, 70}), {0.13f, 0.13f, 0.13f, 1});
    p.sprite(Sprite::Circle, f.box({-90, 160}, {60, 60}), {1.0f, 0.85f, 0.3f, 1});

    const Color ink{0.10f, 0.22f, 0.08f, 1};
    f.centredText(p, "Tillverra", {150, 115}, 64, ink);
    f.centredText(p, "Twenty fields are waiting.", {150, 50}, 26, ink);
    f.centredText(p, "Drive on!", {150, 15}, 26, ink);
}

void installHouseAdvert(Engine& engine) { AdService::of(engine).setCard(drawHouseAdvert); }

}  // namespace tv
