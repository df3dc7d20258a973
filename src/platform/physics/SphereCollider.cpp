/*
 * Reports the collider as a sphere with its radius field, not scaled here.
 */
#include "platform/physics/SphereCollider.h"

namespace tv {

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius;
    return s;
}

}  // namespace tv
