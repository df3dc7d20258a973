#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/render/DisplayOptions.h"
#include "platform/render/Quality.h"
#include "platform/render/Renderer.h"

namespace tv {

// Engine-wide owner of the renderer backend, the screen size and the quality level. Scene render
// systems find it with engine.service<RenderService>().
//
// Frames: by default the service opens and closes the renderer's frame in its own begin/end hooks.
// The application service turns that off and calls beginDraw/endDraw itself, so window events are
// pumped before a frame starts and the frame is presented after it ends.
class RenderService : public EngineService {
public:
    // A null renderer when `renderer` is empty.
    explicit RenderService(std::unique_ptr<Renderer> renderer = nullptr, bool drivesFrames = true);
    ~RenderService() override;

    Renderer& renderer() { return *renderer_; }
    // Swaps in another backend (the null one when empty); the window owner does this before its
    // GL context goes away.
    void setRenderer(std::unique_ptr<Renderer> renderer);
    bool isNull() const { return renderer_->isNull(); }
    // Whether a frame drawn now can be seen: not with a blind renderer or a minimised window.
    bool showing() const { return visible_ && renderer_->showsFrames(); }
    void setVisible(bool visible) { visible_ = visible; }
    Painter2D& painter() { return renderer_->painter(); }

    // The screen the game sees (UI layout, camera aspect, input positions): the render resolution.
    Vec2 screenSize() const { return Vec2(float(screenW_), float(screenH_)); }
    void setScreenSize(int width, int height);
    // The window's framebuffer in pixels; the screen is scaled to it when they differ.
    void setDrawableSize(int width, int height);
    Vec2 drawableSize() const { return Vec2(float(drawableW_), float(drawableH_)); }
    // Edges of the device a notch or rounded corners cover, in device pixels (left, bottom, right,
    // top); panels are laid out inside them. In screen pixels, scaled from the drawable.
    void setSafeInsets(Vec4 devicePixels) { safeInsets_ = glm::max(devicePixels, Vec4(0)); }
    Vec4 safeInsets() const;

    int qualityLevel() const { return level_; }
    const QualityLevel& quality() const { return applied_; }
    // Clamped to the list. Without `applyExpensiveChanges` the anti-aliasing stays as it was.
    void setQualityLevel(int index, bool applyExpensiveChanges = true);

    const DisplayOptions& displayOptions() const { return display_; }
    // Whether the quality level in force draws the glow of DisplayOptions::bloom on this renderer
    // (a settings screen shows the choice as unavailable when not).
    bool bloomAvailable() const;
    void setDisplayOptions(const DisplayOptions& o) { display_ = o; }
    // Frames a second, smoothed over the last second of drawn frames (0 before the first).
    float framesPerSecond() const { return fps_; }

    // Drawn over every scene's own overlays, in ascending order (the advert cover).
    void addOverlay(OverlayDrawer* o);
    void removeOverlay(OverlayDrawer* o);

    void beginDraw();
    void endDraw();
    // Runs `draw` inside a frame that is never presented or counted (no engine overlays), and waits
    // for it: a load uses it so the driver compiles what the new scene needs before it shows.
    void drawUnseen(const std::function<void()>& draw);
    bool drawing() const { return drawing_; }
    int64_t framesDrawn() const { return frames_; }

    void beginFrame() override;
    void endFrame() override;

private:
    std::unique_ptr<Renderer> renderer_;
    bool drivesFrames_;
    bool drawing_ = false;
    bool visible_ = true;
    int screenW_ = 1280, screenH_ = 720;
    int drawableW_ = 1280, drawableH_ = 720;
    Vec4 safeInsets_{0};
    DisplayOptions display_;
    float fps_ = 0;
    double fpsWindowStart_ = -1;
    int fpsFrames_ = 0;
    void drawFrameCounter();
    int level_ = kDefaultQualityLevel;
    QualityLevel applied_;
    std::vector<OverlayDrawer*> overlays_;
    int64_t frames_ = 0;
};

}  // namespace tv
