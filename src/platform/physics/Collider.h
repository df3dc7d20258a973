#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {

class PhysicsWorld;
class Rigidbody;
class TerrainData;
namespace detail {
struct ColliderRec;
struct WorldImpl;
}  // namespace detail

// What a collider is made of, in its object's units (the world scales it by the object's scale).
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Convex, HeightField };
    Kind kind = Kind::Box;
    Vec3 size{1};                              // box: full size
    float radius = 0.5f;                       // sphere, capsule
    float height = 2;                          // capsule: total height including the caps
    int direction = 1;                         // capsule axis: 0 x, 1 y, 2 z
    const std::vector<Vec3>* points = nullptr; // convex hull points
    const TerrainData* terrain = nullptr;      // height field
    unsigned version = 0;                      // bumped by the owner when `points` change
    bool operator==(const ColliderShape&) const = default;
};

// Base of every collider. A collider belongs to the nearest Rigidbody on its object or an
// ancestor (becoming part of that body's compound shape), or stands alone as static geometry.
// It follows its object every physics step, re-parenting included. A trigger reports overlaps
// (onTriggerEnter/Stay/Exit) instead of colliding.
class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0};        // offset in the object's local coordinates
    float friction = 0.6f; // contact friction with other colliders (wheels use their own)
    float bounciness = 0;

    // The body this collider belongs to after the last physics sync, or null for static geometry.
    Rigidbody* attachedRigidbody() const;

    // The shape to build; changes are picked up at the next physics step.
    virtual ColliderShape shape() const = 0;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    template <class D>
    static void describeCollider(D& d) {
        FIELD(d, isTrigger);
        FIELD(d, center);
        FIELD(d, friction).range(0, 10);
        FIELD(d, bounciness).range(0, 1);
    }

private:
    friend class PhysicsWorld;
    friend struct detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
    detail::ColliderRec* rec_ = nullptr;
};

}  // namespace tv
