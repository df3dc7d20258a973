/*
 * Describes the collider as a box shape carrying its size.
 */
#include "platform/physics/BoxCollider.h"

namespace tv {

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.size = size;
    return s;
}

}  // namespace tv
