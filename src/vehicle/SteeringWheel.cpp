/*
 * Turns pointer movement around a screen point into a clamped wheel angle. start attaches the
 * press, drag and release handlers to the UI_Element's object and fixes the centre they measure
 * from. Each drag adds the change in finger angle since the previous event, and update unwinds the
 * angle once the wheel is released, then draws it.
 */
#include "vehicle/SteeringWheel.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/PointerEventData.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerEventRelay.h"
#include "platform/ui/RectTransform.h"

namespace tv {

void SteeringWheel::describe(Describe<SteeringWheel>& d) {
    FIELD(d, UI_Element);
    FIELD(d, maximumSteeringAngle);
    FIELD(d, wheelReleasedSpeed);
}

void SteeringWheel::start() {
    if (!UI_Element) {
        logWarning("SteeringWheel on '" + gameObject().path() + "': no UI_Element to turn");
        return;
    }
    GameObject& target = UI_Element->gameObject();
    rectT = target.getComponent<RectTransform>();
    auto* relay = target.getComponent<PointerEventRelay>();
    if (!relay) relay = target.addComponent<PointerEventRelay>();
    relay->addEntry(PointerEventKind::Down, [this](const PointerEventData& e) { PressEvent(e); });
    relay->addEntry(PointerEventKind::Drag, [this](const PointerEventData& e) { DragEvent(e); });
    relay->addEntry(PointerEventKind::Up, [this](const PointerEventData& e) { ReleaseEvent(e); });
    if (rectT) {
        // Measured once, so centerPoint does not follow the element if it moves later.
        const auto corners = rectT->getWorldCorners();
        centerPoint = (worldToScreenPoint(corners[0]) + worldToScreenPoint(corners[2])) * 0.5f;
    }
}

float SteeringWheel::GetClampedValue() const {
    // An angle of -50 with a limit of 200 gives -0.25; a zero limit would divide by zero.
    return maximumSteeringAngle != 0 ? wheelAngle / maximumSteeringAngle : 0.f;
}

// Unsigned angle from straight up, 0 ... 180 degrees; which half the finger is on decides the sign.
float SteeringWheel::angleOf(Vec2 p) const {
    const Vec2 d = p - centerPoint;
    const float len = glm::length(d);
    if (len <= 0) return 0;
    // Rounding can push the ratio just past 1, where acos gives NaN.
    const float c = std::clamp(d.y / len, -1.f, 1.f);
    return glm::degrees(std::acos(c));
}

void SteeringWheel::PressEvent(const PointerEventData& e) {
    wheelBeingHeld = true;
    wheelPrevAngle = angleOf(e.position);
}

void SteeringWheel::DragEvent(const PointerEventData& e) {
    const float n = angleOf(e.position);
    if (glm::length(e.position - centerPoint) > kDeadCentre) {
        // Clockwise movement raises the unsigned angle on the right half and lowers it on the
        // left. So 30 to 40 degrees on the right adds 10, and 150 to 140 on the left adds 10 too.
        if (e.position.x > centerPoint.x) wheelAngle += n - wheelPrevAngle;
        else wheelAngle -= n - wheelPrevAngle;
    }
    wheelAngle = std::clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
    // Stored inside the dead centre too, so leaving it does not add the skipped turn in one jump.
    wheelPrevAngle = n;
}

void SteeringWheel::ReleaseEvent(const PointerEventData& e) {
    DragEvent(e);
    wheelBeingHeld = false;
}

void SteeringWheel::update() {
    if (!wheelBeingHeld && wheelAngle != 0) {
        // At 200 degrees per second and a 0.02 s frame the step is 4, so an angle of 10 goes to 6,
        // 2, then 0.
        const float d = wheelReleasedSpeed * float(time().deltaTime);
        // Within a thousandth of a degree counts as there: rounding in the steps must not leave the
        // wheel a hair off centre for an extra frame.
        if (std::abs(d) + kSnap > std::abs(wheelAngle)) wheelAngle = 0;
        else if (wheelAngle > 0) wheelAngle -= d;
        else wheelAngle += d;
    }
    if (rectT) rectT->transform().setLocalRotation(angleAxis(-wheelAngle, kForward));
}

}  // namespace tv
