/*
 * Connects joint components to the records the physics world keeps for them, and answers questions
 * about force, anchor error, hinge angle and spring length. Enabling a joint makes the world
 * create its record; the queries read that record and give zero or false while it is absent.
 */
#include "platform/physics/Joint.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SpringJoint.h"
#include "platform/physics/detail/Internal.h"

namespace tv {

void Joint::setConnectedBody(Rigidbody* rb) { connectedBody = rb; }

using namespace detail;

void Joint::onEnable() { scene().system<PhysicsWorld>().add(*this); }
// The world clears world_ on removal, so when onDestroy follows, its check finds null and nothing
// is removed twice.
void Joint::onDisable() {
    if (world_) world_->remove(*this);
}
void Joint::onDestroy() {
    if (world_) world_->remove(*this);
}

bool Joint::isConnected() const { return rec_ && rec_->joined(); }

Vec3 Joint::currentForce() const {
    if (!rec_ || !rec_->joined()) return Vec3(0);
    // Folded hinges and their carrier share one constraint, and its load evenly.
    const JointRec& c = rec_->carrier ? *rec_->carrier : *rec_;
    // With two hinges folded into a carrier, each of the three reports a third of the shared
    // constraint's force.
    return toTv(c.feedback.m_appliedForceBodyA) / float(c.folded.size() + 1);
}

float Joint::anchorError() const {
    if (!rec_ || !rec_->joined()) return 0;
    btVector3 a = rec_->a->body->getWorldTransform() * rec_->frameA.getOrigin();
    // Without a second body, frameB is already in world space and needs no transform.
    btVector3 b = rec_->b ? rec_->b->body->getWorldTransform() * rec_->frameB.getOrigin() : rec_->frameB.getOrigin();
    float d = float((a - b).length());
    // A spring is meant to hold its anchors apart, so its error is the departure from the rest
    // length, in either direction.
    if (rec_->spring) d = std::abs(d - rec_->rest);
    return d;
}

float HingeJoint::angle() const {
    const JointRec* r = rec_internal();
    return r ? float(hingeAngle(*r)) * kRad2Deg : 0.f;
}

float SpringJoint::restLength() const {
    const JointRec* r = rec_internal();
    return r && r->constraint ? r->rest : 0.f;
}

}  // namespace tv
