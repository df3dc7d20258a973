/*
 * Draws a fixed-text banner while the store reports failed saving, asking it afresh on every draw,
 * so no state is kept here.
 */
#include "platform/setup/StoreNotice.h"

#include <algorithm>

#include "platform/render/RenderService.h"
#include "platform/storage/KeyValueStore.h"

namespace tv {

StoreNotice::StoreNotice(KeyValueStore& store, RenderService& render) : store_(store), render_(render) {
    render_.addOverlay(this);
}

// Calls into the render service, which must therefore outlive this object.
StoreNotice::~StoreNotice() { render_.removeOverlay(this); }

bool StoreNotice::showing() const { return store_.savingFailed(); }

void StoreNotice::drawOverlay(Painter2D& p) {
    if (!showing()) return;
    const Vec2 screen = p.screenSize();
    // A screen 1000 high gives px 34 and a banner 64.6 high; below about 471 the floor of 16
    // holds.
    const float px = std::max(16.0f, screen.y * 0.034f);
    const Vec2 m = p.measureText(kText, px);
    const float w = m.x + px * 1.6f, h = px * 1.9f;
    const float x0 = (screen.x - w) * 0.5f, y0 = screen.y - h - px * 0.5f;
    p.sprite(Sprite::RoundedRect, {Vec2(x0, y0), Vec2(x0, y0 + h), Vec2(x0 + w, y0 + h), Vec2(x0 + w, y0)},
             Color{0.62f, 0.12f, 0.1f, 0.92f});
    p.text(kText, Vec2(x0 + px * 0.8f, y0 + h * 0.5f - px * 0.36f), px, Color{1, 1, 1, 1});
}

}  // namespace tv
