#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace tv {

class Graphic;
class RectTransform;
struct PointerEventData;

// The on-screen steering wheel: a finger circling it turns it, on either half, up to the angle
// limit either way; let go, it springs back to centre at a steady rate.
class SteeringWheel : public Behaviour {
public:
    Ref<Graphic> UI_Element;
    float maximumSteeringAngle = 200;  // degrees either way
    float wheelReleasedSpeed = 200;    // degrees per second back to centre

    // A finger this close to the centre gives no usable direction, so it does not turn the wheel.
    static constexpr float kDeadCentre = 20;  // pixels
    static constexpr float kSnap = 1e-3f;     // degrees

    static void describe(Describe<SteeringWheel>& d);

    void start() override;
    void update() override;

    float GetClampedValue() const;
    float GetAngle() const { return wheelAngle; }
    void PressEvent(const PointerEventData& e);
    void DragEvent(const PointerEventData& e);
    void ReleaseEvent(const PointerEventData& e);

    bool held() const { return wheelBeingHeld; }
    Vec2 centre() const { return centerPoint; }

private:
    float angleOf(Vec2 p) const;

    RectTransform* rectT = nullptr;
    Vec2 centerPoint{0};
    float wheelAngle = 0;
    float wheelPrevAngle = 0;
    bool wheelBeingHeld = false;
};

}  // namespace tv
