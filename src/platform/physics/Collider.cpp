#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/Internal.h"

namespace tv {

const std::string& Collision::tag() const {
    static const std::string none;
    return gameObject ? gameObject->tag() : none;
}

Rigidbody* Collider::attachedRigidbody() const { return rec_ && rec_->body ? rec_->body->rb : nullptr; }

void Collider::onEnable() { scene().system<PhysicsWorld>().add(*this); }

void Collider::onDisable() {
    if (world_) world_->remove(*this);
}

void Collider::onDestroy() {
    if (PhysicsWorld* w = scene().findSystem<PhysicsWorld>()) w->destroyed(*this);
}

}  // namespace tv
