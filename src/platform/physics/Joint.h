#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {

class PhysicsWorld;
class Rigidbody;
namespace detail {
struct JointRec;
struct WorldImpl;
}  // namespace detail

// Base of the joints. A joint acts on the Rigidbody of its own object, or, on an object without
// one, on the body of its nearest ancestor that has one (a part of that body; `anchor` and the
// hinge's axis are then in the part's coordinates). It ties that body to `connectedBody`, or to
// the world when that is null. Changes to the fields are picked up at the next physics step;
// connecting re-anchors the joint at the bodies' current poses (see HingeJoint).
//
// Re-parenting: a body made a child of another body keeps simulating as its own body; its
// transform shows its own pose, not the parent's motion, and only its joints tie it to the parent.
// A joint on a part keeps the body it was first built on, at the place the part had on it, even
// when the part is later re-parented (under the body it joins, say).
class Joint : public Component {
public:
    Ref<Rigidbody> connectedBody;
    Vec3 anchor{0};                           // own object's local coordinates
    bool autoConfigureConnectedAnchor = true; // take connectedAnchor from the poses when joining
    Vec3 connectedAnchor{0};                  // connected body's coordinates (world without one)
    bool enableCollision = false;             // may the two joined bodies collide?
    int solverIterations = 0;                 // solver passes over this joint per step; 0: the world's

    void setConnectedBody(Rigidbody* rb);
    void setEnableCollision(bool e) { enableCollision = e; }
    // The joint's force on this body in the last step, world, N.
    Vec3 currentForce() const;
    // Distance between the two anchors in world space, m (0 when the joint holds perfectly).
    float anchorError() const;
    // True once the constraint is in the world.
    bool isConnected() const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

protected:
    const detail::JointRec* rec_internal() const { return rec_; }
    template <class D>
    static void describeJoint(D& d) {
        FIELD(d, connectedBody);
        FIELD(d, anchor).range(-1e3, 1e3);
        FIELD(d, autoConfigureConnectedAnchor);
        FIELD(d, connectedAnchor).range(-1e3, 1e3);
        FIELD(d, enableCollision);
        FIELD(d, solverIterations).range(0, 255);
    }

private:
    friend class PhysicsWorld;
    friend struct detail::WorldImpl;
    PhysicsWorld* world_ = nullptr;
    detail::JointRec* rec_ = nullptr;
};

}  // namespace tv
