#include "cameras/TouchCamRotate.h"

#include "cameras/ViewArea.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace tv {

void TouchCamRotate::start() { input_ = &Input::of(engine()); }

void TouchCamRotate::update() {
    if (!cam || !target || !input_) return;
    const Vec2 p = input_->pointerPosition();
    if (input_->pointerWentDown()) {
        previousPosition = cam->screenToViewportPoint(Vec3(p, 0));
        const UiSystem* ui = scene().findSystem<UiSystem>();
        const GameObject* hit = ui ? ui->raycast(p) : nullptr;
        onWidget_ = hit && !inViewArea(*hit, viewArea);
    }
    if (!input_->pointerHeld() || onWidget_) return;
    const Vec3 now = cam->screenToViewportPoint(Vec3(p, 0));
    const Vec3 d = previousPosition - now;
    Transform& t = cam->transform();
    t.setPosition(target->transform().position());
    t.rotate(kRight, d.y * 180.0f, Space::Self);
    t.rotate(kUp, -d.x * 180.0f, Space::World);
    t.translate(Vec3(0, 0, -10), Space::Self);
    previousPosition = now;
}

}  // namespace tv
