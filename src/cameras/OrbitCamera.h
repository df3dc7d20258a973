#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;
class Input;
class Transform;
class UiSystem;

// Circles a target: one finger turns it, two fingers pinch the distance and turn it, the mouse
// wheel zooms. It moves and listens only while `canDrag` is on, except for the wheel: with the
// mouse over the open view the wheel zooms even while no button is held.
class OrbitCamera : public Behaviour {
public:
    Ref<GameObject> target;  // its transform is what is circled
    float distance = 1.5f;
    int cameraSpeed = 5;
    float xSpeed = 175;
    float ySpeed = 75;
    float pinchSpeed = 0;
    int yMinLimit = 10;
    int yMaxLimit = 80;
    float minDistance = 0.5f;
    float maxDistance = 1.5f;
    bool canDrag = false;
    bool isGarage = false;
    float newXValue = -15;
    float yOffset = 0;
    // The open view's drag surface: fingers that went down on any other widget (a pedal, a gear
    // button) never turn or pinch the camera. Empty: every finger held by no widget counts.
    Ref<GameObject> viewArea;

    static void describe(auto& d) {
        FIELD(d, target);
        FIELD(d, distance);
        FIELD(d, cameraSpeed);
        FIELD(d, xSpeed);
        FIELD(d, ySpeed);
        FIELD(d, pinchSpeed);
        FIELD(d, yMinLimit);
        FIELD(d, yMaxLimit);
        FIELD(d, minDistance);
        FIELD(d, maxDistance);
        FIELD(d, canDrag);
        FIELD(d, isGarage);
        FIELD(d, newXValue);
        FIELD(d, yOffset);
        FIELD(d, viewArea);
    }

    void start() override;
    void lateUpdate() override;

    static float ClampAngle(float angle, float min, float max);

    float heading() const { return x; }
    float pitch() const { return y; }

private:
    Routine startUp();
    // Fingers on the open view this frame, at most two, in the order they went down.
    int viewTouches(const struct Touch* out[2]) const;
    // Whether a screen point is on the open view (on `viewArea`, or on no widget when it is unset).
    bool onView(Vec2 screen) const;
    // The wheel while nothing drags: the same distance change, made by sliding along the view.
    void idleZoom();

    float lastDist = 0;
    float curDist = 0;
    float x = 0;
    float y = 0;
    bool worked_ = false;  // placed itself at least once
    bool idle_ = true;     // did nothing last frame
    Input* input_ = nullptr;
};

}  // namespace tv
