#pragma once
#include "platform/physics/Collider.h"

namespace tv {

// A capsule along one of the object's axes.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2;   // total, caps included
    int direction = 1;  // 0 x, 1 y, 2 z

    static void describe(auto& d) {
        describeCollider(d);
        FIELD(d, radius);
        FIELD(d, height);
        FIELD(d, direction);
    }
    ColliderShape shape() const override;
};

}  // namespace tv
