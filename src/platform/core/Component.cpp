/*
 * Links components and behaviours to the scene that holds their object. The accessors reach
 * transform, scene and engine through the owner, and a behaviour's routine calls are passed on to
 * its scene. Changes to the enabled flag or to the empty-hook bits are reported to the scene as
 * well.
 */
#include "platform/core/Component.h"

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace tv {

std::weak_ptr<const bool> livenessOf(const Component* c) { return c->liveness(); }
std::weak_ptr<const bool> livenessOf(const GameObject* o) { return o->liveness(); }

Transform& Component::transform() const { return owner_->transform(); }
Scene& Component::scene() const { return owner_->scene(); }
Engine& Component::engine() const { return owner_->scene().engine(); }

bool Component::isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }

void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    // Set before the scene is told, so isActiveAndEnabled already gives the new answer during the
    // calls below.
    enabled_ = e;
    if (!owner_) return;
    if (dynamic_cast<Behaviour*>(this)) owner_->scene().behavioursChanged();
    owner_->scene().componentActivityChanged(*this, false);
}

void Behaviour::markEmpty(uint8_t hook) {
    // Each hook has its own bit: after update (1) and lateUpdate (4) the mask is 5, and a repeat
    // of either returns here without telling the scene again.
    if (emptyHooks_ & hook) return;
    emptyHooks_ |= hook;
    if (owner_) owner_->scene().behavioursChanged();
}

RoutineHandle Behaviour::startRoutine(Routine r) { return scene().startRoutine(*this, {}, std::move(r)); }
RoutineHandle Behaviour::startRoutine(std::string_view name, Routine r) {
    return scene().startRoutine(*this, name, std::move(r));
}
void Behaviour::stopRoutine(RoutineHandle h) { scene().stopRoutine(h); }
void Behaviour::stopRoutine(std::string_view name) { scene().stopRoutines(*this, name); }
void Behaviour::stopAllRoutines() { scene().stopAllRoutines(*this); }
const Time& Behaviour::time() const { return engine().time(); }

}  // namespace tv
