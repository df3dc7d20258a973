#include "cameras/OrbitCamera.h"

#include "cameras/ViewArea.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace tv {

float OrbitCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    if (angle < min) return min;
    if (angle > max) return max;
    return angle;
}

void OrbitCamera::start() {
    input_ = &Input::of(engine());
    startRoutine("OrbitStart", startUp());
}

Routine OrbitCamera::startUp() {
    const Vec3 e = transform().eulerAngles();
    x = e.y;
    y = e.x;
    if (auto* body = gameObject().getComponent<Rigidbody>()) body->freezeRotation = true;
    co_await waitSeconds(0.3);
    if (!isGarage) {
        target = scene().findWithTag("Player");
    }
    x = newXValue;
}

int OrbitCamera::viewTouches(const Touch* out[2]) const {
    const UiSystem* ui = scene().findSystem<UiSystem>();
    int n = 0;
    for (const Touch& t : input_->touches()) {
        if (ui) {
            const GameObject* held = ui->pressedObject(t.fingerId);
            if (held && !inViewArea(*held, viewArea)) continue;
        }
        if (n < 2) out[n] = &t;
        ++n;
    }
    return n;
}

bool OrbitCamera::onView(Vec2 screen) const {
    const UiSystem* ui = scene().findSystem<UiSystem>();
    if (!ui) return true;
    const GameObject* hit = ui->raycast(screen);
    if (!hit) return true;
    return inViewArea(*hit, viewArea);
}

void OrbitCamera::idleZoom() {
    const float w = input_->axis(EngineAxis::MouseScrollWheel);
    if (w == 0 || !onView(input_->mousePosition())) return;
    const float before = distance;
    distance += w * distance;
    distance = distance < minDistance ? minDistance : (distance > maxDistance ? maxDistance : distance);
    // Forward looks at the target: a longer distance slides the camera back.
    transform().translate(Vec3(0, 0, before - distance), Space::Self);
}

void OrbitCamera::lateUpdate() {
    if (!canDrag || !target || !gameObject().getComponent<Camera>() || !input_) {
        if (!canDrag && target && input_ && gameObject().getComponent<Camera>()) idleZoom();
        idle_ = true;
        return;
    }
    Transform& self = transform();
    // Back from a pause (the rotate buttons may have turned it meanwhile): carry on from where it
    // now looks, not from where it last looked.
    if (worked_ && idle_) {
        const Vec3 e = self.eulerAngles();
        x = e.y;
        y = e.x;
    }
    idle_ = false;

    // A wheel turned over a panel (the garage's shop list) scrolls that, not the view.
    const float wheel = input_->axis(EngineAxis::MouseScrollWheel);
    if (wheel != 0 && onView(input_->mousePosition())) distance += wheel * distance;
    distance = distance < minDistance ? minDistance : (distance > maxDistance ? maxDistance : distance);

    const Touch* t[2] = {nullptr, nullptr};
    const int count = viewTouches(t);
    auto moved = [](const Touch* touch) { return touch->phase == TouchPhase::Moved; };
    if (count == 1 && moved(t[0])) {
        x += t[0]->deltaPosition.x * xSpeed * 0.02f;
        y -= t[0]->deltaPosition.y * ySpeed * 0.02f;
    }
    if (count >= 2 && (moved(t[0]) || moved(t[1]))) {
        curDist = glm::length(t[0]->position - t[1]->position);
        const float v = glm::length(t[0]->deltaPosition - t[1]->deltaPosition) * pinchSpeed / 10.0f;
        distance = curDist > lastDist ? distance + v : distance - v;
        lastDist = curDist;
    }
    if (count == 2) {
        x += input_->axis(EngineAxis::MouseX) * xSpeed * 0.02f;
        y -= input_->axis(EngineAxis::MouseY) * ySpeed * 0.02f;
    }
    y = ClampAngle(y, float(yMinLimit), float(yMaxLimit));

    const Quat rotation = fromEuler(Vec3(y, x, 0));
    Vec3 wanted = target->transform().position() + rotation * Vec3(0, 0, -distance);
    wanted.y += yOffset;
    self.setPosition(lerp(self.position(), wanted, clampf(float(cameraSpeed), 0.0f, 1.0f)));
    self.setRotation(rotation);
    worked_ = true;
}

}  // namespace tv
