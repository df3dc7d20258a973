#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace tv {

class Collider;
class Joint;
class Rigidbody;
class WheelCollider;
namespace detail {
struct WorldImpl;
}

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, or null
};

// The physics of one scene: a fresh Bullet world per scene, stepped once per fixed step after
// every fixed-update hook. Get it with `scene.system<PhysicsWorld>()`; physics components join it
// themselves while they are enabled and active.
//
// Each step: components are synchronised (poses of colliders, body settings, joints), the world
// steps once (wheel sets, drag and attached triggers run in its pre-tick), poses go back to the
// transforms, and trigger and collision events are sent in the order of the collider ids.
class PhysicsWorld : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Scene& scene() const { return scene_; }

    Vec3 gravity() const;
    void setGravity(Vec3 g);
    int solverIterations() const;
    void setSolverIterations(int n);

    // Closest hit along a ray within maxDistance; triggers only when asked.
    bool raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, bool hitTriggers = false) const;

    // Physics steps taken so far.
    uint64_t stepCount() const;

    // ---- SceneSystem ----
    int order() const override { return -100; }
    void fixedStep(double dt) override;
    void afterFixedSteps(double alpha) override;
    void sceneUnloading() override;

    // ---- used by the components ----
    void add(Rigidbody& rb);
    void remove(Rigidbody& rb);
    void add(Collider& c);
    void remove(Collider& c);
    void destroyed(Collider& c);
    void add(WheelCollider& w);
    void remove(WheelCollider& w);
    void add(Joint& j);
    void remove(Joint& j);

    detail::WorldImpl& impl() const { return *impl_; }

private:
    Scene& scene_;
    std::unique_ptr<detail::WorldImpl> impl_;
};

}  // namespace tv
