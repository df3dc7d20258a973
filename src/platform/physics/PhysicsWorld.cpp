// The world's face to the scene and its components. Its insides are under detail/: bodies and
// colliders (Bodies), joints (Joints), the sync pass and step (Step), contacts and their events
// (Contacts), terrain edits (TerrainEdits), rays (RayCast) and the wheels (WheelSolver).
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/detail/Internal.h"

namespace tv {

using namespace detail;

// ---- PhysicsWorld ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<WorldImpl>(*this, scene)) {
    impl_->dt = scene.engine().time().fixedDeltaTime;
}

// Defined here, where WorldImpl is complete; the header only declares it, and unique_ptr cannot
// delete an incomplete type.
PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

// Each Bullet body holds its own copy of gravity, so bodies already built are updated too. Those
// with gravity switched off are passed over, as are records that have no Bullet body yet.
void PhysicsWorld::setGravity(Vec3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(toBt(g));
    for (auto& b : impl_->bodies)
        if (b->body && b->gravity) b->body->setGravity(toBt(g));
}

int PhysicsWorld::solverIterations() const { return impl_->world.getSolverInfo().m_numIterations; }
// Zero or a negative count becomes 1, so the solver makes at least one pass.
void PhysicsWorld::setSolverIterations(int n) { impl_->world.getSolverInfo().m_numIterations = std::max(n, 1); }
uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

void PhysicsWorld::fixedStep(double dt) { impl_->step(dt); }
void PhysicsWorld::afterFixedSteps(double alpha) { impl_->writePoses(true, alpha); }
void PhysicsWorld::sceneUnloading() { impl_->unloading = true; }

// The direction need not be normalised, and distances are in world units. When the result is
// false, hit keeps whatever it held before.
bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, bool hitTriggers) const {
    float len = glm::length(direction);
    // The negated comparison also turns away a NaN distance, which a plain maxDistance <= 0 would
    // let through.
    if (len < 1e-9f || !(maxDistance > 0)) return false;
    Vec3 dir = direction / len;
    // The cap keeps the end point finite when a caller passes infinity, which times a zero
    // component of dir would give NaN.
    const float reach = std::min(maxDistance, 1e6f);
    btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    RayQuery q;
    q.hitTriggers = hitTriggers;
    RayHit h;
    if (!impl_->castRay(from, to, q, h)) return false;
    hit.point = toTv(h.point);
    hit.normal = toTv(h.normal);
    // The fraction is measured along the shortened ray, so it is multiplied by reach: 0.25 of a 50
    // unit ray is 12.5.
    hit.distance = float(h.fraction) * reach;
    hit.collider = impl_->colliderOf(h.object, h.child);
    BodyRec* b = bodyOfObject(h.object);
    hit.rigidbody = b ? b->rb : nullptr;
    return true;
}

// ---- components join and leave -----------------------------------------------------------------

void PhysicsWorld::add(Rigidbody& rb) {
    // A set rec_ marks the component as already joined, so adding it again does nothing.
    if (rb.rec_) return;
    auto rec = std::make_unique<BodyRec>();
    rec->rb = &rb;
    rec->id = rb.id();
    rec->scale = rb.transform().lossyScale();
    // Current, previous and visible poses start out equal, so blending between them cannot sweep
    // the body in from the origin.
    rec->pos = rec->prevPos = rec->visPos = rb.transform().position();
    rec->rot = rec->prevRot = rec->visRot = rb.transform().rotation();
    rb.rec_ = rec.get();
    rb.world_ = this;
    impl_->bodyByObject[&rb.gameObject()] = rec.get();
    impl_->bodies.push_back(std::move(rec));
    // The new body may now be the nearest one for colliders already in the world, so ownership has
    // to be settled again.
    impl_->resolveAll = true;
}

void PhysicsWorld::remove(Rigidbody& rb) {
    BodyRec* rec = rb.rec_;
    if (!rec) return;
    WorldImpl& w = *impl_;
    // Walks a copy of the list, so removeConstraint may take entries out of rec->joints during the
    // loop.
    for (JointRec* j : std::vector<JointRec*>(rec->joints)) w.removeConstraint(*j);
    // Joint records outlive this body's record, so their owner pointers are cleared before it is
    // freed.
    for (auto& j : w.joints)
        if (j->owner == rec) j->owner = nullptr;
    for (auto& c : w.colliders)
        if (c->body == rec) {
            // The collider stays in the world's list without a body. Until it is resolved again,
            // attachedRigidbody() searches the hierarchy instead of reading the record.
            w.detachCollider(*c);
            c->needsResolve = true;
        }
    // The wheels remain registered, but they must not keep a pointer to the record about to be
    // erased.
    for (WheelRec* wr : rec->wheels) {
        wr->body = nullptr;
        wr->grounded = false;
    }
    // Bullet must let go of the body before it is deleted below.
    w.removeBodyFromWorld(*rec);
    w.bodyByObject.erase(&rb.gameObject());
    eraseValue(w.writeOrder, rec);
    for (auto it = w.bodies.begin(); it != w.bodies.end(); ++it)
        if (it->get() == rec) {
            // These are raw pointers, so both are deleted by hand before the record goes; the body
            // goes first because it may still refer to its shape.
            delete rec->body;
            delete rec->compound;
            w.bodies.erase(it);
            break;
        }
    rb.rec_ = nullptr;
    rb.world_ = nullptr;
    w.resolveAll = true;
}

void PhysicsWorld::add(Collider& c) {
    if (c.rec_) return;
    std::unique_ptr<ColliderRec> rec;
    // A record left by an earlier collider is used first, which saves an allocation. remove() has
    // already reset it to defaults.
    if (auto& spare = impl_->spareColliders; !spare.empty()) {
        rec = std::move(spare.back());
        spare.pop_back();
    } else {
        rec = std::make_unique<ColliderRec>();
    }
    rec->c = &c;
    rec->id = c.id();
    rec->isTerrain = dynamic_cast<TerrainCollider*>(&c) != nullptr;
    c.rec_ = rec.get();
    c.world_ = this;
    impl_->colliders.push_back(std::move(rec));
    impl_->resolveAll = true;
}

void PhysicsWorld::remove(Collider& c) {
    ColliderRec* rec = c.rec_;
    if (!rec) return;
    WorldImpl& w = *impl_;
    // The listener belongs to this record and is destroyed by the reset below, so the terrain data
    // has to drop its pointer first.
    if (rec->terrainWatch && rec->watchedData) rec->watchedData->removeListener(rec->terrainWatch.get());
    w.detachCollider(*rec);
    for (auto it = w.colliders.begin(); it != w.colliders.end(); ++it)
        if (it->get() == rec) {
            // Ownership is taken out of the vector before the erase, so the record survives and
            // can be reused. If there is no spare room, it is freed when kept goes out of scope.
            std::unique_ptr<ColliderRec> kept = std::move(*it);
            w.colliders.erase(it);
            *kept = ColliderRec{};
            // Kept for the next collider to join, within the room made at the first step.
            if (w.spareColliders.size() < w.spareColliders.capacity()) w.spareColliders.push_back(std::move(kept));
            break;
        }
    // Its pairs end at the next step: they are simply missing from that step's contacts.
    c.rec_ = nullptr;
    c.world_ = nullptr;
}

// Also works after onDisable has already removed the collider: remove() then returns at once,
// while the contacts, looked up by the collider's address, can still yield its exits.
void PhysicsWorld::destroyed(Collider& c) {
    remove(c);
    // The collider is about to be deleted, so its exits cannot wait for the next step.
    std::vector<ContactEvent> exits;
    impl_->contacts.forget(&c, exits);
    impl_->dispatch(exits);
}

void PhysicsWorld::add(WheelCollider& wc) {
    if (wc.rec_) return;
    auto rec = std::make_unique<WheelRec>();
    rec->w = &wc;
    rec->id = wc.id();
    rec->length = wc.suspensionDistance;
    wc.rec_ = rec.get();
    wc.world_ = this;
    impl_->wheels.push_back(std::move(rec));
    impl_->resolveAll = true;
}

void PhysicsWorld::remove(WheelCollider& wc) {
    WheelRec* rec = wc.rec_;
    if (!rec) return;
    WorldImpl& w = *impl_;
    // The body keeps its own list of raw wheel pointers, so the wheel is taken out before its
    // record is freed. If the body left first, rec->body is already null.
    if (rec->body) eraseValue(rec->body->wheels, rec);
    for (auto it = w.wheels.begin(); it != w.wheels.end(); ++it)
        if (it->get() == rec) {
            w.wheels.erase(it);
            break;
        }
    wc.rec_ = nullptr;
    wc.world_ = nullptr;
}

// Makes only the record and builds no constraint here. The two casts store the joint's kind,
// leaving hinge or spring null when it is not that type.
void PhysicsWorld::add(Joint& j) {
    if (j.rec_) return;
    auto rec = std::make_unique<JointRec>();
    rec->j = &j;
    rec->hinge = dynamic_cast<HingeJoint*>(&j);
    rec->spring = dynamic_cast<SpringJoint*>(&j);
    rec->id = j.id();
    j.rec_ = rec.get();
    j.world_ = this;
    impl_->joints.push_back(std::move(rec));
}

void PhysicsWorld::remove(Joint& j) {
    JointRec* rec = j.rec_;
    if (!rec) return;
    WorldImpl& w = *impl_;
    // This comes before the erase because the record holds the force feedback that a Bullet
    // constraint writes through a pointer.
    w.removeConstraint(*rec);
    for (auto it = w.joints.begin(); it != w.joints.end(); ++it)
        if (it->get() == rec) {
            w.joints.erase(it);
            break;
        }
    j.rec_ = nullptr;
    j.world_ = nullptr;
}

}  // namespace tv

