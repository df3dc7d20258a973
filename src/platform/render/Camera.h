#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {

class Scene;

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
};

// A view into the scene. Enabled cameras draw in ascending depth; the main camera is the first
// enabled camera on an active object tagged "MainCamera".
class Camera : public Component {
public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    float fieldOfView = 60;     // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000;
    float depth = 0;
    ClearFlags clearFlags = ClearFlags::Skybox;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    static void describe(auto& d) {
        FIELD(d, fieldOfView).range(1, 179);
        FIELD(d, nearClipPlane).range(0.001, 1e4);
        FIELD(d, farClipPlane).range(0.01, 1e6);
        FIELD(d, depth);
        ENUM_FIELD(d, clearFlags, "Skybox", "SolidColor", "Depth", "Nothing");
        FIELD(d, backgroundColor);
        d.template field<&Camera::aspectOverride_>("aspect");
    }

    // The scene's main camera, or null.
    static Camera* main(const Scene& scene);

    // Width over height: the override when one is set, else the screen's. An override is the
    // framing the game is composed for, never a stretch: the picture is drawn at the screen's own
    // aspect, and a screen narrower than the framing gets a taller view so the framing's width
    // still fits (a wider one sees more at the sides).
    float aspect() const;
    // The screen's width over height, which the projection uses.
    float screenAspect() const;
    // The vertical field of view actually drawn, in degrees.
    float viewFieldOfView() const;
    void setAspect(float a) { aspectOverride_ = a; }
    void resetAspect() { aspectOverride_ = 0; }
    bool hasAspectOverride() const { return aspectOverride_ > 0; }

    // World to camera space in GL's convention (looking down -z).
    Mat4 viewMatrix() const;
    Mat4 projectionMatrix() const;
    Mat4 projectionMatrix(float farLimit) const;

    // Pixels with the origin at the bottom-left; z is the distance in front of the camera.
    Vec3 worldToScreenPoint(Vec3 world) const;
    // 0...1 across the screen, bottom-left origin; z as above.
    Vec3 worldToViewportPoint(Vec3 world) const;
    Vec3 screenToViewportPoint(Vec3 screen) const;
    Vec3 viewportToScreenPoint(Vec3 viewport) const;
    // The world point at distance z in front of the camera under a screen point.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Ray screenPointToRay(Vec2 screen) const;
    Ray viewportPointToRay(Vec2 viewport) const;
    Vec2 screenSize() const;

    void onEnable() override;
    void onDisable() override;

private:
    float aspectOverride_ = 0;  // 0: follow the screen
};

}  // namespace tv
