/*
 * Gives scripts access to a body through the record that the physics world holds while the
 * component is enabled. A record can exist before its Bullet body is in the world, so the methods
 * check for both states. Velocities set early are stored for later, forces gather in the record,
 * and moves update the transform, the record and any live body together.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/Internal.h"

namespace tv {

using namespace detail;

namespace {
// True only when the Bullet body exists and is in the world; a null record is allowed and gives
// false.
bool live(const BodyRec* r) { return r && r->body && r->inWorld; }
}  // namespace

void Rigidbody::onEnable() { scene().system<PhysicsWorld>().add(*this); }
// Removal sets world_ to null, so the later onDestroy has nothing left to do.
void Rigidbody::onDisable() {
    if (world_) world_->remove(*this);
}
void Rigidbody::onDestroy() {
    if (world_) world_->remove(*this);
}

Vec3 Rigidbody::velocity() const {
    // Before the body is live, this returns the velocity a caller has stored, so a value set in a
    // start hook can be read back.
    if (rec_ && !live(rec_) && rec_->hasInitVel) return toTv(rec_->initVel);
    return live(rec_) ? toTv(rec_->body->getLinearVelocity()) : Vec3(0);
}

void Rigidbody::setVelocity(Vec3 v) {
    if (rec_ && !live(rec_)) {
        rec_->initVel = toBt(v);
        rec_->hasInitVel = true;
    }
    if (!live(rec_)) return;
    rec_->body->setLinearVelocity(toBt(v));
    // A zero velocity does not wake a sleeping body; any other value does, since a sleeping body
    // would not move.
    if (glm::length(v) > 0) rec_->body->activate(true);
}

Vec3 Rigidbody::angularVelocity() const { return live(rec_) ? toTv(rec_->body->getAngularVelocity()) : Vec3(0); }

void Rigidbody::setAngularVelocity(Vec3 w) {
    if (rec_ && !live(rec_)) {
        rec_->initAngVel = toBt(w);
        rec_->hasInitVel = true;
    }
    if (!live(rec_)) return;
    rec_->body->setAngularVelocity(toBt(w));
    if (glm::length(w) > 0) rec_->body->activate(true);
}

// Takes a world point and adds the spin's share to the linear velocity. Moving at (1, 0, 0) and
// turning at (0, 2, 0), a point 3 units along +z from the centre of mass moves at (7, 0, 0).
Vec3 Rigidbody::getPointVelocity(Vec3 p) const {
    if (!live(rec_)) return Vec3(0);
    const btRigidBody& b = *rec_->body;
    return toTv(b.getVelocityInLocalPoint(toBt(p) - b.getCenterOfMassPosition()));
}

// Changes only the fields; while a Bullet body exists, localCenterOfMass() goes on returning the
// centre stored in the record.
void Rigidbody::setCenterOfMass(Vec3 local) {
    centerOfMass = local;
    automaticCenterOfMass = false;
}

void Rigidbody::resetCenterOfMass() { automaticCenterOfMass = true; }

Vec3 Rigidbody::localCenterOfMass() const {
    if (rec_ && rec_->body) return rec_->com;
    // With no body built, an automatic centre has not been computed, so the object's origin stands
    // in for it.
    return automaticCenterOfMass ? Vec3(0) : centerOfMass;
}

Vec3 Rigidbody::worldCenterOfMass() const {
    if (live(rec_)) return toTv(rec_->body->getCenterOfMassPosition());
    return transform().position() + transform().rotation() * localCenterOfMass();
}

Vec3 Rigidbody::position() const { return rec_ ? rec_->pos : transform().position(); }
Quat Rigidbody::rotation() const { return rec_ ? rec_->rot : transform().rotation(); }

// Writes the previous, visible and kinematic poses along with the current one, so the jump is not
// blended or read as motion. A null record moves the transform alone.
static void teleport(Rigidbody& rb, BodyRec* r, Vec3 p, Quat q) {
    q = glm::normalize(q);
    rb.transform().setPositionAndRotation(p, q);
    if (!r) return;
    r->pos = r->prevPos = r->visPos = r->kinPos = p;
    r->rot = r->prevRot = r->visRot = r->kinRot = q;
    if (live(r)) {
        btTransform origin(toBt(q), toBt(p));
        // Bullet places a body by its centre of mass, not the object's origin. An unrotated object
        // at (0, 2, 0) with its centre at (0, -0.5, 0) puts the body at (0, 1.5, 0).
        btTransform com = origin * btTransform(btQuaternion::getIdentity(), toBt(r->com));
        r->body->setWorldTransform(com);
        r->body->setInterpolationWorldTransform(com);
        r->body->activate(true);
    }
}

void Rigidbody::setPosition(Vec3 p) { teleport(*this, rec_, p, rotation()); }
void Rigidbody::setRotation(Quat q) { teleport(*this, rec_, position(), q); }

// Calls add up in the record rather than acting on Bullet at once, and are dropped when there is
// no record.
void Rigidbody::addForce(Vec3 f, ForceMode mode) {
    if (!rec_) return;
    switch (mode) {
    case ForceMode::Force: rec_->force += toBt(f); break;
    // Acceleration becomes force through the mass: 2 on a mass of 1500 adds 3000. The floor keeps
    // a zero or negative mass from cancelling or reversing the push.
    case ForceMode::Acceleration: rec_->force += toBt(f * std::max(mass, 1e-4f)); break;
    case ForceMode::Impulse: rec_->impulse += toBt(f); break;
    case ForceMode::VelocityChange: rec_->impulse += toBt(f * std::max(mass, 1e-4f)); break;
    }
}

void Rigidbody::addForceAtPosition(Vec3 f, Vec3 p, ForceMode mode) {
    if (!rec_) return;
    addForce(f, mode);
    Vec3 arm = p - worldCenterOfMass();
    Vec3 t = glm::cross(arm, f);
    addTorque(t, mode == ForceMode::VelocityChange ? ForceMode::Impulse
                 : mode == ForceMode::Acceleration ? ForceMode::Force
                                                   : mode);
}

void Rigidbody::addTorque(Vec3 t, ForceMode mode) {
    if (!rec_) return;
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration) rec_->torque += toBt(t);
    else rec_->angularImpulse += toBt(t);
}

bool Rigidbody::isSleeping() const { return live(rec_) && !rec_->body->isActive(); }

void Rigidbody::wakeUp() {
    if (live(rec_)) rec_->body->activate(true);
}

void Rigidbody::sleep() {
    // Kinematic bodies and those with a threshold of zero or less are never put to sleep by this
    // call.
    if (!live(rec_) || rec_->kinematic || sleepThreshold <= 0) return;
    // Motion is cleared first, so the body does not resume its old velocity when it wakes.
    rec_->body->setLinearVelocity(btVector3(0, 0, 0));
    rec_->body->setAngularVelocity(btVector3(0, 0, 0));
    rec_->body->setActivationState(ISLAND_SLEEPING);
}

}  // namespace tv
