/*
 * Works out how a canvas maps to the screen, and keeps it registered with the scene's UiSystem
 * while enabled. Frame code in RectTransform.cpp takes insets() off the screen first, then passes
 * the remaining area to scaleFactor().
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderService.h"
#include "platform/ui/UiSystem.h"

namespace tv {

void Canvas::describe(Describe<Canvas>& d) {
    FIELD(d, referenceResolution);
    FIELD(d, matchWidthOrHeight);
    ENUM_FIELD(d, screenMatchMode, "MatchWidthOrHeight", "Expand");
    FIELD(d, useSafeArea);
    FIELD(d, sortingOrder);
}

float Canvas::scaleFactor(Vec2 screen) const {
    // A zero or negative side has no usable ratio or logarithm, so the scale falls back to 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.f;
    if (screenMatchMode == ScaleMode::Expand)
        return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    // Blended in log space so that doubling one side and halving the other cancels out.
    const float m = clampf(matchWidthOrHeight, 0.f, 1.f);
    const float lw = std::log2(screen.x / referenceResolution.x);
    const float lh = std::log2(screen.y / referenceResolution.y);
    // A 2560x720 area on a 1280x720 reference gives lw 1 and lh 0; with m at 0.5 the scale is
    // 2^0.5, about 1.41.
    return std::exp2(lw + (lh - lw) * m);
}

Vec4 Canvas::insets() const {
    if (!useSafeArea) return Vec4(0);
    const RenderService* rs = engine().service<RenderService>();
    return rs ? rs->safeInsets() : Vec4(0);
}

bool Canvas::isRootCanvas() const {
    for (const Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().getComponent<Canvas>()) return false;
    return true;
}

void Canvas::onEnable() { scene().system<UiSystem>().addCanvas(this); }

void Canvas::onDisable() {
    if (auto* ui = scene().findSystem<UiSystem>()) ui->removeCanvas(this);
}

}  // namespace tv
