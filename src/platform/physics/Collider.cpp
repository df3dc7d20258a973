#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/detail/Internal.h"

namespace tv {

const std::string& Collision::tag() const {
    static const std::string none;
    return gameObject ? gameObject->tag() : none;
}

// The nearest enabled body on this object or above it, for questions asked before the world has
// sorted the collider out (a start hook runs before the first physics step).
static Rigidbody* nearestBody(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (auto* rb = t->gameObject().getComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
    return nullptr;
}

Rigidbody* Collider::attachedRigidbody() const {
    if (rec_ && !rec_->needsResolve && rec_->built) return rec_->body ? rec_->body->rb : nullptr;
    return dynamic_cast<const TerrainCollider*>(this) ? nullptr : nearestBody(gameObject());
}

Rigidbody* detail::nearestBodyOf(const GameObject& o) { return nearestBody(o); }

void Collider::onEnable() { scene().system<PhysicsWorld>().add(*this); }

void Collider::onDisable() {
    if (world_) world_->remove(*this);
}

void Collider::onDestroy() {
    if (PhysicsWorld* w = scene().findSystem<PhysicsWorld>()) w->destroyed(*this);
}

}  // namespace tv
