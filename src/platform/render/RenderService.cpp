/*
 * Owns the backend and wraps each frame around it. beginDraw opens the frame, scene systems draw
 * into it, and endDraw adds the engine overlays and the frame counter on top before closing it.
 * The drawing_ flag keeps these calls paired: a second begin or a stray end does nothing. The
 * chosen quality level is kept here, so it can be handed to a replacement backend.
 */
#include "platform/render/RenderService.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/render/NullRenderer.h"

namespace tv {

// An empty pointer becomes a NullRenderer, so renderer_ can be used without a null check.
RenderService::RenderService(std::unique_ptr<Renderer> renderer, bool drivesFrames)
    : renderer_(renderer ? std::move(renderer) : std::make_unique<NullRenderer>()), drivesFrames_(drivesFrames) {
    overlays_.reserve(8);
    setQualityLevel(kDefaultQualityLevel, true);
}

RenderService::~RenderService() = default;

void RenderService::setRenderer(std::unique_ptr<Renderer> renderer) {
    renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
    // A frame opened on the old backend is dropped, so the next beginDraw opens one on the new
    // backend.
    drawing_ = false;
    renderer_->applyQuality(qualityLevels()[size_t(level_)], true);
}

void RenderService::setScreenSize(int w, int h) {
    screenW_ = std::max(1, w);
    screenH_ = std::max(1, h);
}

Vec4 RenderService::safeInsets() const {
    // Both drawable sides are at least 1, so the division holds. With a 1280-wide screen on a
    // 2560-wide drawable, a 100-pixel side inset becomes 50.
    const float sx = float(screenW_) / float(drawableW_), sy = float(screenH_) / float(drawableH_);
    return Vec4(safeInsets_.x * sx, safeInsets_.y * sy, safeInsets_.z * sx, safeInsets_.w * sy);
}

void RenderService::setDrawableSize(int w, int h) {
    drawableW_ = std::max(1, w);
    drawableH_ = std::max(1, h);
}

void RenderService::setQualityLevel(int index, bool applyExpensiveChanges) {
    const auto& levels = qualityLevels();
    level_ = std::clamp(index, 0, int(levels.size()) - 1);
    int keptSamples = applied_.msaaSamples;
    // No name means no level has been applied yet, so there is no sample count to keep and the
    // change counts as a full one.
    bool first = applied_.name.empty();
    applied_ = levels[size_t(level_)];
    // Going from Good to Fantastic without expensive changes takes Fantastic's values but leaves
    // anti-aliasing at 0.
    if (!applyExpensiveChanges && !first) applied_.msaaSamples = keptSamples;
    renderer_->applyQuality(levels[size_t(level_)], applyExpensiveChanges || first);
}

void RenderService::addOverlay(OverlayDrawer* o) {
    // The list does not own overlays; each must be removed before it is destroyed. Adding one
    // twice has no effect.
    if (std::find(overlays_.begin(), overlays_.end(), o) == overlays_.end()) overlays_.push_back(o);
}

void RenderService::removeOverlay(OverlayDrawer* o) {
    overlays_.erase(std::remove(overlays_.begin(), overlays_.end(), o), overlays_.end());
}

bool RenderService::bloomAvailable() const {
    return applied_.glow == QualityLevel::kGlow || (applied_.glow == QualityLevel::kGlowOnGpu && !renderer_->softwareRasteriser());
}

void RenderService::beginDraw() {
    if (drawing_) return;
    drawing_ = true;
    // Decided per frame, so a changed display option or quality level takes effect on the next
    // one.
    renderer_->setGlow(display_.bloom && bloomAvailable());
    renderer_->beginFrame(screenW_, screenH_, drawableW_, drawableH_);
}

void RenderService::endDraw() {
    if (!drawing_) return;
    // Few overlays, sorted in place: no allocation per frame.
    for (size_t i = 1; i < overlays_.size(); ++i)
        for (size_t j = i; j > 0 && overlays_[j]->overlayOrder() < overlays_[j - 1]->overlayOrder(); --j)
            std::swap(overlays_[j], overlays_[j - 1]);
    // The strict comparison above leaves overlays of equal order as they stood. A frame that is
    // not showing skips the painting but is still closed and counted.
    if (showing()) {
        for (OverlayDrawer* o : overlays_) o->drawOverlay(renderer_->painter());
        if (display_.showFrameRate) drawFrameCounter();
    }
    renderer_->endFrame();
    drawing_ = false;
    ++frames_;
}

void RenderService::drawFrameCounter() {
    // Wall-clock frames, whatever the game's own time step: this is what the player sees.
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (fpsWindowStart_ < 0) fpsWindowStart_ = now;
    ++fpsFrames_;
    // The rate is refreshed after at least half a second: 30 frames in 0.5 s read as 60, and the
    // figure then holds until the next window ends.
    if (now - fpsWindowStart_ >= 0.5) {
        fps_ = float(double(fpsFrames_) / (now - fpsWindowStart_));
        fpsFrames_ = 0;
        fpsWindowStart_ = now;
    }
    Painter2D& p = renderer_->painter();
    // The smaller ratio sets the text size: 1920 x 1080 gives 14 * 1.5 = 21 pixels, and small
    // screens stop at 9.
    const Vec2 screen = p.screenSize();
    // The size of the menus' smallest words: they are laid out on 1280 x 720, kept whole on the screen.
    const float px = std::max(9.f, 14.f * std::min(screen.x / 1280.f, screen.y / 720.f));
    char text[32];
    if (fps_ > 0) std::snprintf(text, sizeof text, "%.0f FPS", double(fps_));
    else std::snprintf(text, sizeof text, "-- FPS");
    const Vec2 size = p.measureText(text, px);
    const Vec4 in = safeInsets();
    const Vec2 pad(px * 0.4f, px * 0.2f);
    // Small, along the top edge in the middle, above what the screens put there (titles, a task's
    // card, a field's meter, the settings page) rather than on it; the speedometer has the bottom.
    const Vec2 at((screen.x - size.x) * 0.5f, screen.y - in.w - size.y - pad.y);
    // Drawn before the text so it lies behind it.
    p.sprite(Sprite::RoundedRect,
             {at - pad, Vec2(at.x - pad.x, at.y + size.y + pad.y), at + size + pad, Vec2(at.x + size.x + pad.x, at.y - pad.y)},
             {0.05f, 0.07f, 0.1f, 0.7f});
    p.text(text, at, px, {1.f, 0.93f, 0.6f, 1.f});
}

void RenderService::drawUnseen(const std::function<void()>& draw) {
    if (drawing_ || !showing()) return;
    // Makes a beginDraw or drawUnseen called from inside draw do nothing.
    drawing_ = true;
    renderer_->setWarmUp(true);
    renderer_->beginFrame(screenW_, screenH_, drawableW_, drawableH_);
    draw();
    renderer_->endFrame();
    // Waits while warm-up is still on; frames_ is left alone, as this frame does not count.
    renderer_->finish();
    renderer_->setWarmUp(false);
    drawing_ = false;
}

void RenderService::beginFrame() {
    if (drivesFrames_) beginDraw();
}

void RenderService::endFrame() {
    if (drivesFrames_) endDraw();
}

}  // namespace tv
