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
        FIELD(d, radius).range(0.001, 1e4);
        FIELD(d, height).range(0, 1e4);
        FIELD(d, direction).range(0, 2);
    }
    ColliderShape shape() const override;
};

}  // namespace tv
