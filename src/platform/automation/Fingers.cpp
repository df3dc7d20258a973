/*
 * Turns requests on UI objects into FingerDown, FingerMove and FingerUp events pushed to Input.
 * Held fingers keep their target, point and down flag in fingers_, and changing target goes
 * through lift, so each down is matched by an up before the slot is used again. Taps leave no
 * state behind except a counter.
 */
#include "platform/automation/Fingers.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace tv {

bool Fingers::shown(const GameObject* o) { return o && o->activeInHierarchy(); }

bool Fingers::screenPoint(const GameObject& o, Vec2& out) const {
    const UiFrame f = frameOf(o, UiSystem::screenSizeOf(o.scene()));
    out = f.toScreenPoint((f.min + f.max) * 0.5f);
    // The point is written even when this returns false, so callers must test the result before
    // using it.
    return f.size().x > 0 && f.size().y > 0;
}

void Fingers::hold(int slot, GameObject* target) {
    Finger& f = fingers_[size_t(slot)];
    if (f.down && f.target == target) return;
    // Lifting comes before the checks, so asking for a hidden target still releases whatever the
    // slot held.
    lift(slot);
    Vec2 at;
    if (!target || !shown(target) || !screenPoint(*target, at)) return;
    f.target = target;
    f.at = at;
    f.down = true;
    Input::of(engine_).pushEvent({InputEventType::FingerDown, idBase_ + slot, at});
}

void Fingers::holdAt(int slot, GameObject* target, Vec2 at) {
    Finger& f = fingers_[size_t(slot)];
    if (f.down && f.target == target) {
        if (f.at == at) return;
        f.at = at;
        Input::of(engine_).pushEvent({InputEventType::FingerMove, idBase_ + slot, at});
        return;
    }
    lift(slot);
    if (!target || !shown(target)) return;
    f.target = target;
    f.at = at;
    f.down = true;
    Input::of(engine_).pushEvent({InputEventType::FingerDown, idBase_ + slot, at});
}

Vec2 Fingers::centreOf(const GameObject& o, Vec2* size) const {
    const UiFrame f = frameOf(o, UiSystem::screenSizeOf(o.scene()));
    if (size) *size = f.size() * f.scale();
    return f.toScreenPoint((f.min + f.max) * 0.5f);
}

void Fingers::lift(int slot) {
    Finger& f = fingers_[size_t(slot)];
    if (!f.down) return;
    Input::of(engine_).pushEvent({InputEventType::FingerUp, idBase_ + slot, f.at});
    f.down = false;
    f.target = nullptr;
}

void Fingers::liftAll() {
    for (int s = 0; s < kSlots; ++s) lift(s);
}

void Fingers::forget() { fingers_.fill({}); }

// With 16 slots the first tap uses idBase_ + 16, the sixteenth idBase_ + 31, and the seventeenth
// idBase_ + 16 again.
void Fingers::tap(GameObject* target) {
    Vec2 at;
    if (!target || !shown(target) || !screenPoint(*target, at)) return;
    // Taps use ids past the held slots, cycling so a quick run of taps never reuses a live id.
    const int64_t id = idBase_ + kSlots + (nextTap_++ % kSlots);
    Input& in = Input::of(engine_);
    in.pushEvent({InputEventType::FingerDown, id, at});
    in.pushEvent({InputEventType::FingerUp, id, at});
}

}  // namespace tv
