#pragma once
#include "platform/physics/Collider.h"

namespace tv {

class Terrain;

// Collision for the Terrain on the same object, read straight from its height array, so a block
// edit is felt by the next wheel ray. Bodies over an edited rectangle have their terrain contacts
// refreshed and are woken. Always static; `center` and `isTrigger` are ignored.
class TerrainCollider : public Collider {
public:
    static void describe(auto& d) {
        FIELD(d, friction).range(0, 10);
        FIELD(d, bounciness).range(0, 1);
    }
    ColliderShape shape() const override;
    Terrain* terrain() const;
};

}  // namespace tv
