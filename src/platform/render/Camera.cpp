/*
 * Turns a camera's pose, field of view and clip planes into matrices, and converts points between
 * world, viewport and screen space. The projection and the viewport rays share viewFieldOfView and
 * screenAspect, both derived from the current screen size, so a change to either must keep them in
 * step. Screen-space calls go through viewport coordinates, which run from 0 to 1 across the
 * screen.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSystem.h"

namespace tv {

Camera* Camera::main(const Scene& scene) {
    auto* rs = scene.findSystem<RenderSystem>();
    return rs ? rs->mainCamera() : nullptr;
}

Vec2 Camera::screenSize() const {
    if (auto* rs = scene().findSystem<RenderSystem>()) return rs->screenSize();
    if (auto* svc = engine().service<RenderService>()) return svc->screenSize();
    return {1280, 720};
}

float Camera::aspect() const {
    if (aspectOverride_ > 0) return aspectOverride_;
    Vec2 s = screenSize();
    return s.y > 0 ? s.x / s.y : 16.f / 9.f;
}

// Ignores the override, unlike aspect(). The fallback keeps the result above zero, which
// viewFieldOfView relies on when dividing by it.
float Camera::screenAspect() const {
    Vec2 s = screenSize();
    return s.y > 0 && s.x > 0 ? s.x / s.y : 16.f / 9.f;
}

float Camera::viewFieldOfView() const {
    const float fov = clampf(fieldOfView, 1e-2f, 179.f);
    const float screen = screenAspect();
    if (aspectOverride_ <= 0 || screen >= aspectOverride_) return fov;
    // On a screen narrower than the override, the vertical angle grows so the horizontal extent
    // stays as it was: 60 degrees at 16:9 becomes about 75.2 on a 4:3 screen.
    const float tanHalf = std::tan(glm::radians(fov) * 0.5f) * aspectOverride_ / screen;
    return clampf(glm::degrees(2.f * std::atan(tanHalf)), 1e-2f, 179.f);
}

Mat4 Camera::viewMatrix() const {
    // Our world is left-handed (z forward); flipping z gives GL's right-handed eye space.
    const Transform& t = transform();
    // The conjugate undoes the rotation only if the quaternion has unit length.
    Mat4 rot = glm::mat4_cast(glm::conjugate(t.rotation()));
    Mat4 view = glm::scale(Mat4(1.f), Vec3(1, 1, -1)) * rot * glm::translate(Mat4(1.f), -t.position());
    return view;
}

Mat4 Camera::projectionMatrix() const { return projectionMatrix(farClipPlane); }

Mat4 Camera::projectionMatrix(float farLimit) const {
    float n = std::max(nearClipPlane, 1e-3f);
    // Far stays beyond near even under a small limit: near 0.3 with farLimit 0.1 gives 0.3003.
    float f = std::max(std::min(farClipPlane, farLimit), n * 1.001f);
    return glm::perspective(glm::radians(viewFieldOfView()), screenAspect(), n, f);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
    Vec4 eye = viewMatrix() * Vec4(world, 1.f);
    Vec4 clip = projectionMatrix() * eye;
    // Keeps the division finite for points in the camera's own plane, where w is zero.
    float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    Vec3 ndc = Vec3(clip) / w;
    // The z returned is depth along the view axis, negative behind the camera, and not the
    // depth-buffer value.
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, -eye.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Vec3 Camera::screenToViewportPoint(Vec3 s) const {
    Vec2 size = screenSize();
    return {size.x > 0 ? s.x / size.x : 0, size.y > 0 ? s.y / size.y : 0, s.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 v) const {
    Vec2 size = screenSize();
    return {v.x * size.x, v.y * size.y, v.z};
}

Ray Camera::viewportPointToRay(Vec2 v) const {
    // Direction through the viewport point in camera space, then into the world.
    float tanHalf = std::tan(glm::radians(viewFieldOfView()) * 0.5f);
    Vec3 local{(v.x * 2 - 1) * tanHalf * screenAspect(), (v.y * 2 - 1) * tanHalf, 1};
    const Transform& t = transform();
    Ray r;
    r.direction = glm::normalize(t.rotation() * local);
    // Starts the ray on the near plane: near is a depth, so it is stretched by the ray's slant.
    // With near 0.4 and a local length of 1.25, the origin lies 0.5 along the ray.
    r.origin = t.position() + r.direction * (nearClipPlane / local.z * glm::length(local));
    return r;
}

Ray Camera::screenPointToRay(Vec2 s) const {
    Vec3 v = screenToViewportPoint(Vec3(s, 0));
    return viewportPointToRay(Vec2(v));
}

// Here s.z is depth along the view axis, as worldToScreenPoint returns it; at zero depth every
// pixel gives the camera's position.
Vec3 Camera::screenToWorldPoint(Vec3 s) const {
    Vec3 v = screenToViewportPoint(s);
    float tanHalf = std::tan(glm::radians(viewFieldOfView()) * 0.5f);
    Vec3 local{(v.x * 2 - 1) * tanHalf * screenAspect() * s.z, (v.y * 2 - 1) * tanHalf * s.z, s.z};
    return transform().position() + transform().rotation() * local;
}

void Camera::onEnable() { scene().system<RenderSystem>().add(this); }

void Camera::onDisable() {
    if (auto* rs = scene().findSystem<RenderSystem>()) rs->remove(this);
}

}  // namespace tv
