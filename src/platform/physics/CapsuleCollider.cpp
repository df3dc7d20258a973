/*
 * Fills a shape record from the capsule's own fields, leaving the object's scale unapplied.
 */
#include "platform/physics/CapsuleCollider.h"

namespace tv {

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

}  // namespace tv
