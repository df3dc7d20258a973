/*
 * Counts what would have been drawn, without drawing it. applyQuality sets the figures that last
 * between frames, beginFrame clears the per-frame ones, and each drawView adds to them, so several
 * cameras sum up.
 */
#include "platform/render/NullRenderer.h"

#include "platform/render/Mesh.h"

namespace tv {

void NullRenderer::beginFrame(int w, int h, int, int) {
    screenW_ = w;
    screenH_ = h;
    painter_.setScreenSize(Vec2(float(w), float(h)));
    painter_.resetCounts();
    // Sample count and shadow size come from applyQuality, which does not run every frame, so they
    // are carried over the reset.
    int samples = stats_.msaaSamples, shadow = stats_.shadowMapSize;
    stats_ = {};
    stats_.msaaSamples = samples;
    stats_.shadowMapSize = shadow;
    // Adding 0.5 rounds to nearest: 1366 * 0.75 = 1024.5 becomes 1025.
    stats_.sceneTargetWidth = int(float(w) * level_.renderScale + 0.5f);
    stats_.sceneTargetHeight = int(float(h) * level_.renderScale + 0.5f);
    views_ = 0;
}

void NullRenderer::drawView(const FrameView& view) {
    ++views_;
    for (const DrawItem& d : view.opaque) {
        ++stats_.drawCalls;
        stats_.triangles += int(d.mesh->data().triangleCount());
    }
    for (const DrawItem& d : view.transparent) {
        ++stats_.drawCalls;
        stats_.triangles += int(d.mesh->data().triangleCount());
    }
    // One call per caster, including casters outside the camera's view.
    if (view.sunShadows && stats_.shadowMapSize > 0) stats_.shadowDrawCalls += int(view.shadowCasters.size());
}

void NullRenderer::applyQuality(const QualityLevel& level, bool applyExpensiveChanges) {
    // A cheap change keeps the sample count in force; shadow size and render scale change at once.
    int samples = applyExpensiveChanges ? level.msaaSamples : stats_.msaaSamples;
    level_ = level;
    level_.msaaSamples = samples;
    stats_.msaaSamples = samples;
    stats_.shadowMapSize = level.shadowMapSize;
    stats_.sceneTargetWidth = int(float(screenW_) * level.renderScale + 0.5f);
    stats_.sceneTargetHeight = int(float(screenH_) * level.renderScale + 0.5f);
}

}  // namespace tv
