#pragma once
#include "platform/physics/Collider.h"

namespace tv {

// A sphere; its radius grows with the object's largest scale.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;

    static void describe(auto& d) {
        describeCollider(d);
        FIELD(d, radius).range(0.001, 1e4);
    }
    ColliderShape shape() const override;
};

}  // namespace tv
