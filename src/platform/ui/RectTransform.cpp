/*
 * Computes where a UI object lies on screen. frameOf() climbs the parents until it meets a root
 * canvas or the topmost object, then childFrame() places each object inside its parent's frame on
 * the way back down. Nothing is cached here, so a frame reflects the anchors, transforms and
 * screen size at the moment of the call.
 */
#include "platform/ui/RectTransform.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiSystem.h"

namespace tv {

Vec2 UiFrame::toScreenPoint(Vec2 local) const {
    const Vec3 p = toScreen * Vec3(local, 1.f);
    return Vec2(p.x, p.y);
}

bool UiFrame::toLocalPoint(Vec2 screen, Vec2& local) const {
    const float det = glm::determinant(toScreen);
    // A zero scale flattens the matrix, which then has no inverse; local stays untouched and
    // contains() reports a miss.
    if (std::fabs(det) < 1e-12f) return false;
    const Vec3 p = glm::inverse(toScreen) * Vec3(screen, 1.f);
    local = Vec2(p.x, p.y);
    return true;
}

bool UiFrame::contains(Vec2 screen) const {
    Vec2 l;
    if (!toLocalPoint(screen, l)) return false;
    return l.x >= min.x && l.x <= max.x && l.y >= min.y && l.y <= max.y;
}

std::array<Vec2, 4> UiFrame::corners() const {
    return {toScreenPoint({min.x, min.y}), toScreenPoint({min.x, max.y}), toScreenPoint({max.x, max.y}),
            toScreenPoint({max.x, min.y})};
}

// Measures the matrix's x column only: the screen length of one local unit along x.
float UiFrame::scale() const { return glm::length(Vec2(toScreen[0][0], toScreen[0][1])); }

UiFrame UiFrame::bled() const {
    UiFrame f = *this;
    f.min -= Vec2(beyond.x, beyond.y);
    f.max += Vec2(beyond.z, beyond.w);
    // That room is now inside the rectangle, so clearing it keeps a second call from adding it
    // again.
    f.beyond = Vec4(0);
    return f;
}

void RectTransform::describe(Describe<RectTransform>& d) {
    FIELD(d, anchorMin);
    FIELD(d, anchorMax);
    FIELD(d, pivot);
    FIELD(d, sizeDelta);
    FIELD(d, anchoredPosition);
    FIELD(d, bleed);
}

void RectTransform::stretch() {
    anchorMin = Vec2(0);
    anchorMax = Vec2(1);
    sizeDelta = Vec2(0);
    anchoredPosition = Vec2(0);
}

UiFrame RectTransform::frame() const { return frameOf(gameObject(), UiSystem::screenSizeOf(scene())); }

std::array<Vec3, 4> RectTransform::getWorldCorners() const {
    const std::array<Vec2, 4> c = frame().corners();
    return {Vec3(c[0], 0), Vec3(c[1], 0), Vec3(c[2], 0), Vec3(c[3], 0)};
}

namespace {

// Rotation about the screen's z axis, read as where the local x axis points.
float zAngleRadians(const Quat& q) {
    const Vec3 x = q * Vec3(1, 0, 0);
    return std::atan2(x.y, x.x);
}

Mat3 affine(Vec2 translate, float radians, Vec2 scale) {
    const float c = std::cos(radians), s = std::sin(radians);
    Mat3 m(1.f);
    // The columns apply scale first, then the turn, then the translation.
    m[0] = Vec3(c * scale.x, s * scale.x, 0);
    m[1] = Vec3(-s * scale.y, c * scale.y, 0);
    m[2] = Vec3(translate, 1);
    return m;
}

UiFrame canvasFrame(const Canvas& c, Vec2 screen) {
    const Vec4 in = c.insets();
    // Insets wider than the screen would give a negative area, so each side is at least 1.
    const Vec2 area = glm::max(screen - Vec2(in.x + in.z, in.y + in.w), Vec2(1));
    const float s = c.scaleFactor(area);
    UiFrame f;
    f.toScreen = affine(Vec2(in.x, in.y), 0, Vec2(s));
    f.min = Vec2(0);
    // With a 1280x720 reference and a 1920x1080 area, s is 1.5 and the canvas measures 1280 by 720
    // units; a left inset of 60 pixels becomes 40 units in beyond.x.
    f.max = s > 0 ? area / s : Vec2(0);
    f.beyond = s > 0 ? in / s : Vec4(0);
    return f;
}

const Canvas* rootCanvasOn(const GameObject& o) {
    const Canvas* c = o.getComponent<Canvas>();
    return (c && c->isRootCanvas()) ? c : nullptr;
}

}  // namespace

UiFrame childFrame(const UiFrame& parent, const GameObject& child) {
    const RectTransform* rt = child.getComponent<RectTransform>();
    // An object without a RectTransform hands its parent's frame on unchanged, its own Transform
    // ignored.
    if (!rt) return parent;
    const Vec2 ps = parent.size();
    const Vec2 aMin = parent.min + rt->anchorMin * ps;
    const Vec2 aMax = parent.min + rt->anchorMax * ps;
    // For a parent spanning 0 to 1280, anchors 0 and 1, pivot 0.5 and sizeDelta -40, the width is
    // 1240 and the pivot sits at 640, so the edges land at 20 and 1260.
    const Vec2 size = aMax - aMin + rt->sizeDelta;
    const Vec2 pivotAt = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition;
    const Transform& t = child.transform();
    const Vec3 ls = t.localScale();
    UiFrame f;
    f.toScreen = parent.toScreen * affine(pivotAt, zAngleRadians(t.localRotation()), Vec2(ls.x, ls.y));
    // Local coordinates start at the pivot, so rotation and scale act about it.
    f.min = -rt->pivot * size;
    f.max = (Vec2(1) - rt->pivot) * size;
    // Each edge of an unturned, unscaled rectangle that lies on its parent's edge is still on the
    // safe area's there: a full-screen shade on all four sides, a bar along the bottom on three.
    if (ls.x == 1 && ls.y == 1 && t.localRotation() == identityQuat()) {
        constexpr float kOn = 1e-3f;
        const Vec2 lo = pivotAt + f.min, hi = pivotAt + f.max;
        if (std::abs(lo.x - parent.min.x) < kOn) f.beyond.x = parent.beyond.x;
        if (std::abs(lo.y - parent.min.y) < kOn) f.beyond.y = parent.beyond.y;
        if (std::abs(hi.x - parent.max.x) < kOn) f.beyond.z = parent.beyond.z;
        if (std::abs(hi.y - parent.max.y) < kOn) f.beyond.w = parent.beyond.w;
    }
    return f;
}

UiFrame frameOf(const GameObject& object, Vec2 screen) {
    // Only a root canvas ends the climb; a nested one is placed like an ordinary child.
    if (const Canvas* c = rootCanvasOn(object)) return canvasFrame(*c, screen);
    const Transform* parent = object.transform().parent();
    UiFrame p;
    if (parent) {
        p = frameOf(parent->gameObject(), screen);
    } else {
        p.min = Vec2(0);
        p.max = screen;
    }
    return childFrame(p, object);
}

}  // namespace tv
