// Contacts: the broadphase pair filter, the scan of the manifolds after a step, and the events sent.
#include "platform/core/GameObject.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/Internal.h"

namespace tv::detail {

// For a body, the child index of the contact picks the collider from the compound's list. If the
// index is out of range, a body with exactly one collider still resolves to it; with several the
// answer is ambiguous and null is returned.
Collider* WorldImpl::colliderOf(const btCollisionObject* o, int childIndex) const {
    if (!o) return nullptr;
    if (o->getUserIndex() == kKindCollider) return static_cast<ColliderRec*>(o->getUserPointer())->c;
    if (o->getUserIndex() == kKindBody) {
        auto* b = static_cast<BodyRec*>(o->getUserPointer());
        if (childIndex >= 0 && size_t(childIndex) < b->children.size()) return b->children[size_t(childIndex)]->c;
        if (b->children.size() == 1) return b->children.front()->c;
    }
    return nullptr;
}

namespace {
// Velocity of the body's material point at p, from the values saved before the step: linear
// velocity plus spin crossed with the arm from the centre of mass. A spin of (0, 0, 2) and an arm
// of (1, 0, 0) add (0, 2, 0). A static side or a body outside the world counts as still.
btVector3 preStepVelocity(const BodyRec* b, const btVector3& p) {
    if (!b || !b->inWorld) return btVector3(0, 0, 0);
    return b->vPre + b->wPre.cross(p - b->comPre);
}
}  // namespace

// Turns each usable manifold point into a ContactPair, lets the tracker merge and diff them, then
// sends the resulting events at once. It relies on vPre, wPre and comPre still holding the state
// from before the step.
void WorldImpl::scanContacts() {
    contacts.begin();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        // A pair whose sides both sleep is not tested again; it goes on as it was.
        const bool asleep = !o0->isActive() && !o1->isActive();
        BodyRec* b0 = bodyOfObject(o0);
        BodyRec* b1 = bodyOfObject(o1);
        if (b0 && b0 == b1) continue;
        const btScalar threshold = m->getContactBreakingThreshold();
        for (int k = 0; k < m->getNumContacts(); ++k) {
            const btManifoldPoint& pt = m->getContactPoint(k);
            const btScalar d = pt.getDistance();
            // A sleeping pair skips the distance test, since its points must keep the pair alive
            // until a side wakes.
            if (!asleep && d >= threshold) continue;
            Collider* c0 = colliderOf(o0, pt.m_index0);
            Collider* c1 = colliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->rec_->trigger || c1->rec_->trigger;
            // A trigger needs a body on at least one side; two static colliders produce no events.
            if (trigger && !b0 && !b1) continue;
            ContactPair p;
            p.idA = c0->id();
            p.idB = c1->id();
            p.a = c0;
            p.b = c1;
            p.bodyA = b0 ? b0->rb : nullptr;
            p.bodyB = b1 ? b1->rb : nullptr;
            p.trigger = trigger;
            // Only penetration on an awake pair can start a contact, so waking or falling asleep
            // never causes an enter by itself.
            p.touch = !asleep && d < 0;
            // Solid pairs last until the gap reaches the threshold, so small bounces don't raise
            // repeated enters: with a threshold of 0.02, a gap of 0.01 sets keep but not touch. An
            // awake trigger pair gets no such margin and ends once the overlap does.
            p.keep = asleep || (!trigger && d < threshold);
            p.depth = float(-d);
            btVector3 at = pt.getPositionWorldOnB();
            p.point = toTv(at);
            p.normal = toTv(pt.m_normalWorldOnB);
            // Taken before the step because the solver has already changed the approach speed by
            // now.
            p.relVel = toTv(preStepVelocity(b0, at) - preStepVelocity(b1, at));
            contacts.add(p);
        }
    }
    events.clear();
    contacts.finish(events);
    dispatch(events);
}

// Each event goes to both sides, and each side is told about the other. The whole list is dropped
// while the scene unloads.
void WorldImpl::dispatch(const std::vector<ContactEvent>& list) {
    if (unloading) return;
    for (const ContactEvent& e : list) {
        const ContactPair& p = e.pair;
        Collider& a = *p.a;
        Collider& b = *p.b;
        GameObject& ao = a.gameObject();
        GameObject& bo = b.gameObject();
        // The body's object is also told when the collider sits on a different object. It stays
        // null when they are the same, so that object doesn't get the event twice.
        GameObject* abody = p.bodyA && &p.bodyA->gameObject() != &ao ? &p.bodyA->gameObject() : nullptr;
        GameObject* bbody = p.bodyB && &p.bodyB->gameObject() != &bo ? &p.bodyB->gameObject() : nullptr;
        switch (e.type) {
        case ContactEventType::TriggerEnter:
            ao.sendTriggerEnter(b);
            if (abody) abody->sendTriggerEnter(b);
            bo.sendTriggerEnter(a);
            if (bbody) bbody->sendTriggerEnter(a);
            break;
        case ContactEventType::TriggerStay:
            ao.sendTriggerStay(b);
            if (abody) abody->sendTriggerStay(b);
            bo.sendTriggerStay(a);
            if (bbody) bbody->sendTriggerStay(a);
            break;
        case ContactEventType::TriggerExit:
            ao.sendTriggerExit(b);
            if (abody) abody->sendTriggerExit(b);
            bo.sendTriggerExit(a);
            if (bbody) bbody->sendTriggerExit(a);
            break;
        case ContactEventType::CollisionEnter: {
            const float speed = glm::length(p.relVel);
            Collision ca{&b, &bo, p.bodyB, p.relVel, speed, p.point, p.normal};
            // The second side sees the same contact mirrored, so velocity and normal are negated
            // while speed and point are shared.
            Collision cb{&a, &ao, p.bodyA, -p.relVel, speed, p.point, -p.normal};
            ao.sendCollisionEnter(ca);
            if (abody) abody->sendCollisionEnter(ca);
            bo.sendCollisionEnter(cb);
            if (bbody) bbody->sendCollisionEnter(cb);
            break;
        }
        }
    }
}

// Decides for each overlapping broadphase pair whether the narrow phase runs. Being static, it
// reaches the world through the dispatcher's owner.
void WorldImpl::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    // A body high above the terrain still overlaps the height field's tall box, and the narrow
    // phase would test every triangle under it (a vehicle's chassis rides on its wheel rays, well
    // clear of the ground). Skip the pair while the body's box is above the highest sample.
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // Skipping the narrow phase leaves the points of earlier steps in the pair's manifolds, where
    // the solver and scanContacts would still find them. Clearing them ends the contact. A pair
    // without an algorithm has no manifolds to clear.
    auto dropManifolds = [&] {
        if (!pair.m_algorithm) return;
        WorldImpl& w = *static_cast<Dispatcher&>(d).owner;
        // Emptied first because Bullet appends to the array it is given.
        w.manifoldScratch.resize(0);
        pair.m_algorithm->getAllContactManifolds(w.manifoldScratch);
        for (int i = 0; i < w.manifoldScratch.size(); ++i) w.manifoldScratch[i]->clearManifold();
    };
    // Two parts of one body (its attached triggers, or a trigger and the body's own shape) move
    // together and the contact scan drops what they report, so their narrow phase is skipped.
    if (BodyRec* b0 = bodyOfObject(o0); b0 && b0 == bodyOfObject(o1)) {
        dropManifolds();
        return;
    }
    auto terrainOf = [](btCollisionObject* o) -> ColliderRec* {
        if (o->getUserIndex() != kKindCollider) return nullptr;
        auto* r = static_cast<ColliderRec*>(o->getUserPointer());
        return r->isTerrain && r->shapeDesc.terrain ? r : nullptr;
    };
    ColliderRec* terrain = terrainOf(o0);
    btBroadphaseProxy* other = pair.m_pProxy1;
    // The terrain can be on either side of the pair, so other must end up as the opposite proxy.
    if (!terrain) {
        terrain = terrainOf(o1);
        other = pair.m_pProxy0;
    }
    if (terrain) {
        WorldImpl& w = *static_cast<Dispatcher&>(d).owner;
        // Compares the box's bottom with the highest ground beneath it: a bottom at 12.5 over a
        // top of 12.0 is skipped, while 11.9, or exactly 12.0, goes on to the full test.
        if (float(other->m_aabbMin.y()) > w.terrainTop(*terrain, other->m_aabbMin, other->m_aabbMax)) {
            dropManifolds();
            return;
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

}  // namespace tv::detail
