#pragma once
#include "platform/render/HeadlessPainter2D.h"
#include "platform/render/Renderer.h"

namespace tv {

// The renderer of headless runs: no GL calls at all. It keeps the figures a test may look at
// (what was submitted, the quality applied) so behaviour above it is checkable without a GPU.
class NullRenderer : public Renderer {
public:
    // A blind one takes no views or paint at all (headless game runs, where nobody looks).
    explicit NullRenderer(bool observes = true) : observes_(observes) {}
    bool isNull() const override { return true; }
    bool showsFrames() const override { return observes_; }
    const char* name() const override { return "null"; }
    void beginFrame(int screenWidth, int screenHeight, int, int) override;
    void drawView(const FrameView& view) override;
    Painter2D& painter() override { return painter_; }
    void endFrame() override {}
    void applyQuality(const QualityLevel& level, bool applyExpensiveChanges) override;
    RenderStats stats() const override { return stats_; }
    bool readFrame(Image&) override { return false; }

    int viewsDrawn() const { return views_; }

private:
    HeadlessPainter2D painter_;
    RenderStats stats_;
    QualityLevel level_;
    int views_ = 0;
    bool observes_ = true;
    int screenW_ = 1280, screenH_ = 720;
};

}  // namespace tv
