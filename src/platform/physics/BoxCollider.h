#pragma once
#include "platform/physics/Collider.h"

namespace tv {

// A box of `size` centred on `center`.
class BoxCollider : public Collider {
public:
    Vec3 size{1};

    static void describe(auto& d) {
        describeCollider(d);
        FIELD(d, size).range(0.001, 1e4);
    }
    ColliderShape shape() const override;
};

}  // namespace tv
