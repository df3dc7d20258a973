#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collision.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/detail/Internal.h"

namespace tv {

using namespace detail;

namespace {

// Collision filter groups. Static geometry never meets static geometry or static triggers, and
// kinematic bodies meet only dynamic bodies and triggers.
enum : int {
    kGroupDynamic = 1,
    kGroupStatic = 2,
    kGroupKinematic = 4,
    kGroupStaticTrigger = 8,
    kGroupBodyTrigger = 16,
};
constexpr int kMaskDynamic = -1;
constexpr int kMaskStatic = kGroupDynamic | kGroupBodyTrigger;
constexpr int kMaskKinematic = kGroupDynamic | kGroupStaticTrigger | kGroupBodyTrigger;
constexpr int kMaskStaticTrigger = kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;
constexpr int kMaskBodyTrigger = -1;

template <class T>
void eraseValue(std::vector<T>& v, const T& x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

float shapeVolume(const ColliderRec& cr) {
    const ColliderShape& d = cr.shapeDesc;
    const Vec3 s = glm::abs(cr.builtScale);
    switch (d.kind) {
    case ColliderShape::Kind::Box: return std::max(d.size.x * s.x * d.size.y * s.y * d.size.z * s.z, 1e-6f);
    case ColliderShape::Kind::Sphere: {
        float r = d.radius * std::max(s.x, std::max(s.y, s.z));
        return 4.18879f * r * r * r;
    }
    case ColliderShape::Kind::Capsule: {
        float r = d.radius, h = d.height;
        return 3.14159f * r * r * std::max(h - 2 * r, 0.f) + 4.18879f * r * r * r;
    }
    case ColliderShape::Kind::Convex: {
        btVector3 lo, hi;
        cr.shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 e = hi - lo;
        return std::max(float(e.x() * e.y() * e.z()) * 0.5f, 1e-6f);
    }
    case ColliderShape::Kind::HeightField: return 0;
    }
    return 0;
}

struct TerrainWatch : TerrainListener {
    WorldImpl* world;
    ColliderRec* rec;
    TerrainWatch(WorldImpl* w, ColliderRec* r) : world(w), rec(r) {}
    void heightsChanged(const TerrainRect& r, bool) override {
        if (rec->built && rec->object) world->terrainEdited(*rec, r);
    }
};

btTransform toTransform(const Pose& p) { return btTransform(toBt(p.q), toBt(p.p)); }

}  // namespace

// ---- the world's records -----------------------------------------------------------------------

btTransform BodyRec::originTransform() const {
    const btTransform& t = body->getWorldTransform();
    return btTransform(t.getBasis(), t.getOrigin() - t.getBasis() * toBt(com));
}

WorldImpl::WorldImpl(PhysicsWorld& o, Scene& s)
    : owner(o), scene(s), dispatcher(&config, this), world(&dispatcher, &broadphase, &solver, &config) {
    dispatcher.setNearCallback(&WorldImpl::nearCallback);
    world.setGravity(toBt(gravity));
    world.setInternalTickCallback(&WorldImpl::preTick, this, true);
    world.getSolverInfo().m_numIterations = 20;
    // Our own prediction of the bodies' motion stays valid only without solver randomisation.
    world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    world.setForceUpdateAllAabbs(false);
    solverScratch.reserve(16);
    events.reserve(256);
}

void WorldImpl::destroyColliderObjects(ColliderRec& cr) {
    if (cr.object) {
        if (cr.body && cr.body->body) {
            cr.body->body->setIgnoreCollisionCheck(cr.object, false);
            cr.object->setIgnoreCollisionCheck(cr.body->body, false);
        }
        world.removeCollisionObject(cr.object);
        delete cr.object;
        cr.object = nullptr;
    }
    delete cr.shape;
    cr.shape = nullptr;
    cr.built = false;
    cr.childIndex = -1;
}

WorldImpl::~WorldImpl() {
    for (auto& j : joints) {
        removeConstraint(*j);
        j->j->world_ = nullptr;
        j->j->rec_ = nullptr;
    }
    for (auto& b : bodies) removeBodyFromWorld(*b);
    for (auto& c : colliders) {
        if (c->terrainWatch && c->watchedData) c->watchedData->removeListener(c->terrainWatch.get());
        c->body = nullptr;
        destroyColliderObjects(*c);
        c->c->world_ = nullptr;
        c->c->rec_ = nullptr;
    }
    for (auto& w : wheels) {
        w->w->world_ = nullptr;
        w->w->rec_ = nullptr;
    }
    for (auto& b : bodies) {
        delete b->body;
        delete b->compound;
        b->rb->world_ = nullptr;
        b->rb->rec_ = nullptr;
    }
}

void WorldImpl::removeBodyFromWorld(BodyRec& b) {
    if (b.inWorld) {
        world.removeRigidBody(b.body);
        b.inWorld = false;
    }
}

BodyRec* WorldImpl::ownerBody(const GameObject& o) const {
    for (const Transform* t = &o.transform(); t; t = t->parent()) {
        auto it = bodyByObject.find(&t->gameObject());
        if (it != bodyByObject.end()) return it->second;
    }
    return nullptr;
}

void WorldImpl::detachCollider(ColliderRec& cr) {
    if (cr.body) {
        cr.body->dirty = true;
        eraseValue(cr.body->children, &cr);
        eraseValue(cr.body->triggers, &cr);
    }
    destroyColliderObjects(cr);
    cr.body = nullptr;
}

void WorldImpl::resolveOwners() {
    for (auto& up : colliders) {
        ColliderRec& cr = *up;
        BodyRec* nb = cr.isTerrain ? nullptr : ownerBody(cr.c->gameObject());
        if (nb != cr.body || cr.needsResolve) {
            detachCollider(cr);
            cr.body = nb;
        }
        walkChain(cr.c->transform(), cr.body ? &cr.body->rb->transform() : nullptr, cr.chain);
        cr.needsResolve = false;
    }
    for (auto& up : wheels) {
        WheelRec& wr = *up;
        BodyRec* nb = ownerBody(wr.w->gameObject());
        if (nb != wr.body) {
            if (wr.body) eraseValue(wr.body->wheels, &wr);
            wr.body = nb;
            if (nb) nb->wheels.push_back(&wr);
            wr.grounded = false;
        }
        walkChain(wr.w->transform(), wr.body ? &wr.body->rb->transform() : nullptr, wr.chain);
        wr.needsResolve = false;
    }
    // Wheels of a body in the order they joined, whatever the order of resolution.
    for (auto& b : bodies)
        std::sort(b->wheels.begin(), b->wheels.end(), [](WheelRec* x, WheelRec* y) { return x->id < y->id; });
    resolveAll = false;
}

btCollisionShape* WorldImpl::makeShape(ColliderRec& cr, Vec3 scale) {
    const ColliderShape& d = cr.shapeDesc;
    const Vec3 s = glm::abs(scale);
    switch (d.kind) {
    case ColliderShape::Kind::Box: {
        Vec3 h = glm::max(glm::abs(d.size) * s * 0.5f, Vec3(0.005f));
        auto* box = new btBoxShape(toBt(h));
        box->setMargin(std::min(0.04f, std::min(h.x, std::min(h.y, h.z)) * 0.5f));
        return box;
    }
    case ColliderShape::Kind::Sphere:
        return new btSphereShape(std::max(std::abs(d.radius) * std::max(s.x, std::max(s.y, s.z)), 0.005f));
    case ColliderShape::Kind::Capsule: {
        int axis = std::clamp(d.direction, 0, 2);
        float along = s[axis], across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        float r = std::max(std::abs(d.radius) * across, 0.005f);
        float h = std::max(std::abs(d.height) * along - 2 * r, 0.f);
        if (axis == 0) return new btCapsuleShapeX(r, h);
        if (axis == 2) return new btCapsuleShapeZ(r, h);
        return new btCapsuleShape(r, h);
    }
    case ColliderShape::Kind::Convex: {
        auto* hull = new btConvexHullShape();
        if (d.points)
            for (const Vec3& p : *d.points) hull->addPoint(toBt(p * scale), false);
        if (hull->getNumPoints() == 0) hull->addPoint(btVector3(0, 0, 0), false);
        hull->recalcLocalAabb();
        hull->setMargin(0.01f);
        return hull;
    }
    case ColliderShape::Kind::HeightField: {
        const TerrainData* t = d.terrain;
        const int res = t->heightmapResolution();
        // Normalised heights read in place; the range 0...1 covers every height a write can leave.
        auto* hf = new btHeightfieldTerrainShape(res, res, t->heightArray().data(), btScalar(0), btScalar(1), 1, false);
        Vec3 sc = t->heightmapScale();
        hf->setLocalScaling(btVector3(sc.x, sc.y, sc.z));
        return hf;
    }
    }
    return nullptr;
}

void WorldImpl::buildStatic(ColliderRec& cr, const Pose& pose) {
    // A static rigid body rather than a bare collision object, so that code written for rigid
    // bodies (constraints to the world, vehicle rays) treats it as ground.
    auto* obj = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, cr.shape));
    obj->setUserIndex(kKindCollider);
    obj->setUserPointer(&cr);
    obj->setFriction(cr.c->friction);
    obj->setRestitution(cr.c->bounciness);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (cr.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    obj->setCollisionFlags(flags);
    obj->setWorldTransform(toTransform(pose));
    cr.object = obj;
    world.addRigidBody(obj, cr.trigger ? kGroupStaticTrigger : kGroupStatic, cr.trigger ? kMaskStaticTrigger : kMaskStatic);
}

void WorldImpl::syncCollider(ColliderRec& cr) {
    Collider& c = *cr.c;
    const Transform* stop = cr.body ? &cr.body->rb->transform() : nullptr;
    Pose chainPose;
    if (!followChain(c.transform(), stop, cr.chain, chainPose)) {
        // Re-parented: find the owner again (rare), then carry on with the fresh chain.
        cr.needsResolve = true;
        resolveOwners();
        stop = cr.body ? &cr.body->rb->transform() : nullptr;
        chainPose = walkChain(c.transform(), stop, cr.chain);
    }
    Pose rel;
    Vec3 scale;
    if (cr.isTerrain) {
        // A height field sits centred on its box; the terrain ignores rotation and scale.
        const Terrain* t = static_cast<TerrainCollider&>(c).terrain();
        Vec3 size = t ? t->terrainData().size() : Vec3(1);
        rel = Pose{chainPose.p + size * 0.5f, Quat(1, 0, 0, 0), Vec3(1)};
        scale = Vec3(1);
    } else if (cr.body) {
        const Vec3 bs = cr.body->scale;
        scale = bs * chainPose.s;
        rel = Pose{bs * chainPose.p, chainPose.q, Vec3(1)};
        rel.p += rel.q * (scale * c.center);
    } else {
        scale = chainPose.s;
        rel = Pose{chainPose.p + chainPose.q * (scale * c.center), chainPose.q, Vec3(1)};
    }

    ColliderShape desc = c.shape();
    bool trigger = c.isTrigger && !cr.isTerrain;
    if (cr.isTerrain) {
        if (!desc.terrain) {
            if (cr.built) detachCollider(cr);
            return;
        }
        if (cr.built && desc.terrain->layoutVersion() != cr.terrainLayout) detachCollider(cr);
    }
    if (!cr.built || !(desc == cr.shapeDesc) || scale != cr.builtScale || trigger != cr.trigger) {
        BodyRec* owner = cr.body;
        if (cr.built) detachCollider(cr);
        cr.body = owner;
        cr.shapeDesc = desc;
        cr.builtScale = scale;
        cr.trigger = trigger;
        cr.shape = makeShape(cr, scale);
        cr.rel = rel;
        cr.built = true;
        if (cr.isTerrain) {
            cr.terrainLayout = desc.terrain->layoutVersion();
            if (!cr.terrainWatch) {
                cr.terrainWatch = std::make_unique<TerrainWatch>(this, &cr);
                cr.watchedData = &static_cast<TerrainCollider&>(c).terrain()->terrainData();
                cr.watchedData->addListener(cr.terrainWatch.get());
            }
        }
        if (cr.body) {
            if (trigger) {
                auto* obj = new btCollisionObject();
                obj->setCollisionShape(cr.shape);
                obj->setUserIndex(kKindCollider);
                obj->setUserPointer(&cr);
                obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
                obj->setActivationState(DISABLE_DEACTIVATION);
                cr.object = obj;
                if (cr.body->inWorld) obj->setWorldTransform(cr.body->originTransform() * toTransform(rel));
                else obj->setWorldTransform(btTransform(toBt(cr.body->rot), toBt(cr.body->pos)) * toTransform(rel));
                world.addCollisionObject(obj, kGroupBodyTrigger, kMaskBodyTrigger);
                if (cr.body->body) {
                    cr.body->body->setIgnoreCollisionCheck(obj, true);
                    obj->setIgnoreCollisionCheck(cr.body->body, true);
                }
                cr.body->triggers.push_back(&cr);
            } else {
                cr.body->dirty = true;
            }
        } else {
            buildStatic(cr, rel);
        }
        return;
    }
    if (rel == cr.rel) return;
    cr.rel = rel;
    if (!cr.body) {
        cr.object->setWorldTransform(toTransform(rel));
        world.updateSingleAabb(cr.object);
    } else if (!trigger && cr.childIndex >= 0 && cr.body->compound && !cr.body->dirty) {
        btTransform t = btTransform(btQuaternion::getIdentity(), toBt(-cr.body->com)) * toTransform(rel);
        cr.body->compound->updateChildTransform(cr.childIndex, t, true);
        cr.body->body->activate();
    }
}

void WorldImpl::rebuildBody(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    for (JointRec* j : std::vector<JointRec*>(b.joints)) removeConstraint(*j);
    bool wasInWorld = b.inWorld;
    btVector3 v(0, 0, 0), w(0, 0, 0);
    if (wasInWorld) {
        v = b.body->getLinearVelocity();
        w = b.body->getAngularVelocity();
        // Keep the origin where the body is now; the centre of mass may move inside it.
        btTransform o = b.originTransform();
        b.pos = toTv(o.getOrigin());
        b.rot = toTv(o.getRotation());
    }
    if (!wasInWorld && b.hasInitVel) {
        v = b.initVel;
        w = b.initAngVel;
        b.hasInitVel = false;
    }
    removeBodyFromWorld(b);

    b.children.clear();
    for (auto& c : colliders)
        if (c->body == &b && c->built && !c->trigger && c->shape) b.children.push_back(c.get());

    b.kinematic = rb.isKinematic;
    b.mass = std::max(rb.mass, 1e-4f);
    if (!rb.automaticCenterOfMass || b.children.empty()) {
        b.com = rb.automaticCenterOfMass ? Vec3(0) : rb.centerOfMass;
    } else {
        Vec3 sum(0);
        float vol = 0;
        for (ColliderRec* c : b.children) {
            float v0 = shapeVolume(*c);
            sum += c->rel.p * v0;
            vol += v0;
        }
        b.com = vol > 0 ? sum / vol : Vec3(0);
    }

    delete b.compound;
    b.compound = nullptr;
    btCollisionShape* shape = &placeholder;
    btVector3 inertia(0, 0, 0);
    if (!b.children.empty()) {
        b.compound = new btCompoundShape(true, int(b.children.size()));
        for (size_t i = 0; i < b.children.size(); ++i) {
            ColliderRec* c = b.children[i];
            btTransform t = btTransform(btQuaternion::getIdentity(), toBt(-b.com)) * toTransform(c->rel);
            b.compound->addChildShape(t, c->shape);
            c->childIndex = int(i);
        }
        shape = b.compound;
        if (!b.kinematic) b.compound->calculateLocalInertia(b.mass, inertia);
    } else if (!b.kinematic) {
        float i0 = 0.4f * b.mass * 0.25f;
        inertia = btVector3(i0, i0, i0);
    }
    b.hasShape = !b.children.empty();

    const btScalar mass = b.kinematic ? 0 : b.mass;
    if (!b.body) {
        btRigidBody::btRigidBodyConstructionInfo ci(mass, nullptr, shape, inertia);
        b.body = new btRigidBody(ci);
        b.body->setUserIndex(kKindBody);
        b.body->setUserPointer(&b);
    } else {
        b.body->setCollisionShape(shape);
        b.body->setMassProps(mass, inertia);
    }
    b.body->updateInertiaTensor();
    b.body->setDamping(0, 0);
    int flags = b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    if (!b.children.empty()) {
        b.body->setFriction(b.children.front()->c->friction);
        b.body->setRestitution(b.children.front()->c->bounciness);
    }
    btTransform origin(toBt(b.rot), toBt(b.pos));
    btTransform comT = origin * btTransform(btQuaternion::getIdentity(), toBt(b.com));
    b.body->setWorldTransform(comT);
    b.body->setInterpolationWorldTransform(comT);
    b.body->setLinearVelocity(b.kinematic ? btVector3(0, 0, 0) : v);
    b.body->setAngularVelocity(b.kinematic ? btVector3(0, 0, 0) : w);
    b.body->setInterpolationLinearVelocity(b.body->getLinearVelocity());
    b.body->setInterpolationAngularVelocity(b.body->getAngularVelocity());

    if (!b.hasShape) {
        b.group = 0;
        b.mask = 0;
    } else if (b.kinematic) {
        b.group = kGroupKinematic;
        b.mask = short(kMaskKinematic);
    } else {
        b.group = kGroupDynamic;
        b.mask = short(kMaskDynamic);
    }
    world.addRigidBody(b.body, b.group, b.mask);
    b.inWorld = true;
    b.sleep = -2;  // force the settings below to be applied afresh
    b.gravity = !rb.useGravity;
    b.freeze = !rb.freezeRotation;
    applyBodySettings(b);
    if (b.kinematic) {
        b.body->setActivationState(DISABLE_DEACTIVATION);
        b.kinPos = b.pos;
        b.kinRot = b.rot;
    }
    for (ColliderRec* t : b.triggers)
        if (t->object) {
            b.body->setIgnoreCollisionCheck(t->object, true);
            t->object->setIgnoreCollisionCheck(b.body, true);
        }
    b.body->activate(true);
    b.dirty = false;
}

void WorldImpl::applyBodySettings(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    if (rb.isKinematic != b.kinematic || (rb.automaticCenterOfMass ? false : rb.centerOfMass != b.com)) {
        b.dirty = true;
        return;
    }
    if (!b.kinematic && std::max(rb.mass, 1e-4f) != b.mass) {
        b.mass = std::max(rb.mass, 1e-4f);
        btVector3 inertia(0, 0, 0);
        if (b.compound) b.compound->calculateLocalInertia(b.mass, inertia);
        else inertia = btVector3(0.1f * b.mass, 0.1f * b.mass, 0.1f * b.mass);
        b.body->setMassProps(b.mass, inertia);
        b.body->updateInertiaTensor();
    }
    if (rb.freezeRotation != b.freeze) {
        b.freeze = rb.freezeRotation;
        b.body->setAngularFactor(b.freeze ? 0 : 1);
        if (b.freeze) b.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        if (b.gravity) {
            b.body->setFlags(b.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b.body->setGravity(toBt(gravity));
        } else {
            b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.body->setGravity(btVector3(0, 0, 0));
        }
    }
    if (rb.sleepThreshold != b.sleep && !b.kinematic) {
        b.sleep = rb.sleepThreshold;
        if (b.sleep <= 0) {
            b.body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            float v = std::sqrt(2 * b.sleep);
            b.body->setSleepingThresholds(v, v);
            if (b.body->getActivationState() == DISABLE_DEACTIVATION) b.body->forceActivationState(ACTIVE_TAG);
        }
    }
}

void WorldImpl::syncWheel(WheelRec& wr) {
    const Transform* stop = wr.body ? &wr.body->rb->transform() : nullptr;
    Pose pose;
    if (!followChain(wr.w->transform(), stop, wr.chain, pose)) {
        wr.needsResolve = true;
        resolveOwners();
        stop = wr.body ? &wr.body->rb->transform() : nullptr;
        pose = walkChain(wr.w->transform(), stop, wr.chain);
    }
    if (!wr.body) return;
    const Vec3 bs = wr.body->scale;
    wr.centerLocal = bs * (pose.p + pose.q * (pose.s * wr.w->center));
}

// ---- joints ----------------------------------------------------------------------------------

void WorldImpl::removeConstraint(JointRec& jr) {
    if (!jr.constraint) return;
    world.removeConstraint(jr.constraint);
    delete jr.constraint;
    jr.constraint = nullptr;
    if (jr.a) eraseValue(jr.a->joints, &jr);
    if (jr.b) eraseValue(jr.b->joints, &jr);
    jr.a = jr.b = nullptr;
    jr.dirty = true;
}

void WorldImpl::cleanPair(btCollisionObject* a, btCollisionObject* b) {
    if (!a || !b || !a->getBroadphaseHandle() || !b->getBroadphaseHandle()) return;
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    if (btBroadphasePair* p = cache->findPair(a->getBroadphaseHandle(), b->getBroadphaseHandle()))
        cache->cleanOverlappingPair(*p, &dispatcher);
}

static btMatrix3x3 basisWithZ(const btVector3& zIn) {
    btVector3 z = zIn.length2() > 1e-12 ? zIn.normalized() : btVector3(0, 0, 1);
    btVector3 x, y;
    btPlaneSpace1(z, x, y);
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}

BodyRec* WorldImpl::jointBody(JointRec& jr) {
    const GameObject& o = jr.j->gameObject();
    auto it = bodyByObject.find(&o);
    if (it != bodyByObject.end()) {
        jr.owner = nullptr;
        return it->second;
    }
    if (!jr.owner) {
        BodyRec* b = ownerBody(o);
        if (!b) return nullptr;
        const Transform& bt = b->rb->transform();
        const Transform& jt = o.transform();
        jr.owner = b;
        jr.ownerPos = bt.inverseTransformPoint(jt.position()) * b->scale;
        jr.ownerRot = glm::inverse(bt.rotation()) * jt.rotation();
        const Vec3 bs = glm::max(glm::abs(bt.lossyScale()), Vec3(1e-6f));
        jr.ownerScale = jt.lossyScale() / bs * b->scale;
    }
    return jr.owner;
}

void WorldImpl::buildConstraint(JointRec& jr) {
    Joint& j = *jr.j;
    BodyRec* a = jointBody(jr);
    if (!a || !a->inWorld || a->kinematic) {
        if (!a && !jr.warned) {
            logWarning("joint on " + j.gameObject().path() + " has no Rigidbody on its object or above it");
            jr.warned = true;
        }
        return;
    }
    BodyRec* b = nullptr;
    if (j.connectedBody) {
        auto jt = bodyByObject.find(&j.connectedBody->gameObject());
        b = jt == bodyByObject.end() ? nullptr : jt->second;
        if (!b || b->rb != j.connectedBody || !b->inWorld || b == a) return;
    }
    btRigidBody& ra = *a->body;
    // The anchor and axis in the body's frame (through the object's place on it, for a joint on a
    // part of the body).
    const bool part = jr.owner == a;
    const Vec3 anchorBody = part ? jr.ownerPos + jr.ownerRot * (jr.ownerScale * j.anchor) : a->scale * j.anchor;
    const btTransform originA = a->originTransform();

    // Where the connected anchor is, in world.
    btVector3 anchorWorld = originA * toBt(anchorBody);
    btVector3 targetWorld = anchorWorld;
    if (!j.autoConfigureConnectedAnchor) {
        targetWorld = b ? b->originTransform() * toBt(b->scale * j.connectedAnchor) : toBt(j.connectedAnchor);
        if (jr.hinge) {
            // Snap the implement into place: move it so the anchors meet.
            btTransform t = ra.getWorldTransform();
            t.setOrigin(t.getOrigin() + (targetWorld - anchorWorld));
            ra.setWorldTransform(t);
            ra.setInterpolationWorldTransform(t);
            anchorWorld = targetWorld;
            btTransform o = a->originTransform();
            a->pos = a->prevPos = toTv(o.getOrigin());
        }
    }
    if (b && !b->kinematic) {
        // Take the connected body's motion so the join does not jerk.
        btRigidBody& rbB = *b->body;
        ra.setLinearVelocity(rbB.getVelocityInLocalPoint(anchorWorld - rbB.getCenterOfMassPosition()));
        ra.setAngularVelocity(rbB.getAngularVelocity());
    }

    const btTransform comA = ra.getWorldTransform();
    const btTransform comB = b ? b->body->getWorldTransform() : btTransform::getIdentity();
    if (jr.hinge) {
        const Vec3 axisOwn = glm::length(jr.hinge->axis) > 1e-6f ? glm::normalize(jr.hinge->axis) : Vec3(1, 0, 0);
        btVector3 axisBody = toBt(part ? jr.ownerRot * axisOwn : axisOwn);
        btTransform frameA(basisWithZ(axisBody), toBt(anchorBody - a->com));
        btTransform frameB = comB.inverse() * comA * frameA;
        if (!j.autoConfigureConnectedAnchor) frameB.setOrigin(comB.inverse() * targetWorld);
        btHingeConstraint* h = b ? new btHingeConstraint(ra, *b->body, frameA, frameB)
                                 : new btHingeConstraint(ra, frameA);
        if (jr.hinge->useLimits)
            h->setLimit(jr.hinge->minLimit * kDeg2Rad, jr.hinge->maxLimit * kDeg2Rad);
        jr.frameA = frameA;
        jr.frameB = b ? frameB : comA * frameA;
        jr.constraint = h;
    } else {
        btTransform frameA(btMatrix3x3::getIdentity(), toBt(anchorBody - a->com));
        btTransform frameB = comB.inverse() * comA * frameA;
        frameB.setOrigin(comB.inverse() * targetWorld);
        jr.rest = float((targetWorld - anchorWorld).length());
        btRigidBody& fixedB = b ? *b->body : btTypedConstraint::getFixedBody();
        auto* s = new btGeneric6DofSpring2Constraint(ra, fixedB, frameA, frameB);
        s->setLinearLowerLimit(btVector3(1, 1, 1));   // lower above upper: free
        s->setLinearUpperLimit(btVector3(-1, -1, -1));
        s->setAngularLowerLimit(btVector3(1, 1, 1));
        s->setAngularUpperLimit(btVector3(-1, -1, -1));
        for (int i = 0; i < 3; ++i) {
            s->enableSpring(i, true);
            s->setStiffness(i, std::max(jr.spring->spring, 0.f));
            s->setDamping(i, std::max(jr.spring->damper, 0.f));
            s->setEquilibriumPoint(i, 0);
        }
        jr.frameA = frameA;
        jr.frameB = frameB;
        jr.constraint = s;
    }
    jr.constraint->setOverrideNumSolverIterations(j.solverIterations > 0 ? j.solverIterations : -1);
    jr.builtIterations = j.solverIterations;
    jr.feedback = btJointFeedback();
    jr.constraint->setJointFeedback(&jr.feedback);
    jr.constraint->enableFeedback(true);
    world.addConstraint(jr.constraint, !j.enableCollision);
    if (b && !j.enableCollision) cleanPair(a->body, b->body);
    jr.a = a;
    jr.b = b;
    a->joints.push_back(&jr);
    if (b) b->joints.push_back(&jr);
    jr.builtConnected = j.connectedBody;
    jr.builtCollision = j.enableCollision;
    jr.builtAnchor = j.anchor;
    jr.builtConnectedAnchor = j.connectedAnchor;
    jr.builtAuto = j.autoConfigureConnectedAnchor;
    jr.builtAxis = jr.hinge ? jr.hinge->axis : Vec3(0);
    jr.dirty = false;
    ra.activate(true);
    if (b) b->body->activate(true);
}

void WorldImpl::syncJoint(JointRec& jr) {
    Joint& j = *jr.j;
    if (jr.constraint) {
        BodyRec* a = jointBody(jr);
        bool stale = a != jr.a || j.connectedBody != jr.builtConnected || j.anchor != jr.builtAnchor ||
                     j.connectedAnchor != jr.builtConnectedAnchor || j.autoConfigureConnectedAnchor != jr.builtAuto ||
                     (jr.hinge && jr.hinge->axis != jr.builtAxis) || (jr.b && !jr.b->inWorld) ||
                     j.solverIterations != jr.builtIterations;
        if (stale) {
            removeConstraint(jr);
        } else if (j.enableCollision != jr.builtCollision) {
            // Bullet decides "no collision between joined bodies" when the constraint is added, and
            // an old manifold would go on pushing: re-add and clean the pair.
            world.removeConstraint(jr.constraint);
            world.addConstraint(jr.constraint, !j.enableCollision);
            if (jr.b) cleanPair(jr.a->body, jr.b->body);
            jr.builtCollision = j.enableCollision;
            jr.a->body->activate(true);
            if (jr.b) jr.b->body->activate(true);
        }
    }
    if (!jr.constraint) {
        buildConstraint(jr);
        if (!jr.constraint) return;
    }
    if (jr.hinge) {
        auto* h = static_cast<btHingeConstraint*>(jr.constraint);
        if (jr.hinge->useLimits) h->setLimit(jr.hinge->minLimit * kDeg2Rad, jr.hinge->maxLimit * kDeg2Rad);
        else h->setLimit(1, -1);
    } else {
        auto* s = static_cast<btGeneric6DofSpring2Constraint*>(jr.constraint);
        for (int i = 0; i < 3; ++i) {
            s->setStiffness(i, std::max(jr.spring->spring, 0.f));
            s->setDamping(i, std::max(jr.spring->damper, 0.f));
        }
        // The spring is slack between rest + min and rest + max: put its equilibrium on the
        // current direction, clamped into that band, so it acts on the distance alone.
        btTransform wa = jr.a->body->getWorldTransform() * jr.frameA;
        btTransform wb = (jr.b ? jr.b->body->getWorldTransform() : btTransform::getIdentity()) * jr.frameB;
        btVector3 off = wa.getBasis().transpose() * (wb.getOrigin() - wa.getOrigin());
        float d = float(off.length());
        float lo = std::max(0.f, jr.rest + jr.spring->minDistance);
        float hi = std::max(lo, jr.rest + jr.spring->maxDistance);
        btVector3 dir = d > 1e-6f ? off / d : btVector3(0, 0, 0);
        float target = std::clamp(d, lo, hi);
        btVector3 eq = dir * target;
        for (int i = 0; i < 3; ++i) s->setEquilibriumPoint(i, eq[i]);
    }
}

// ---- the sync pass -----------------------------------------------------------------------------

void WorldImpl::sync() {
    if (resolveAll) resolveOwners();
    for (auto& b : bodies) {
        Vec3 s = b->rb->transform().lossyScale();
        if (s != b->scale) {
            b->scale = s;
            b->dirty = true;
        }
        if (!b->inWorld) {
            b->pos = b->prevPos = b->visPos = b->rb->transform().position();
            b->rot = b->prevRot = b->visRot = b->rb->transform().rotation();
        }
    }
    for (size_t i = 0; i < colliders.size(); ++i) syncCollider(*colliders[i]);
    for (auto& b : bodies) {
        if (b->dirty || !b->inWorld) rebuildBody(*b);
        else applyBodySettings(*b);
        if (b->dirty) rebuildBody(*b);
    }
    for (auto& w : wheels) syncWheel(*w);
    for (auto& j : joints) syncJoint(*j);

    const btScalar step = btScalar(dt);
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (b.kinematic) {
            // A kinematic body follows its transform; its velocity is what that motion implies.
            Vec3 p = b.rb->transform().position();
            Quat q = b.rb->transform().rotation();
            btTransform origin(toBt(q), toBt(p));
            btTransform comT = origin * btTransform(btQuaternion::getIdentity(), toBt(b.com));
            btVector3 oldCom = b.body->getWorldTransform().getOrigin();
            btVector3 lin = step > 0 ? (comT.getOrigin() - oldCom) / step : btVector3(0, 0, 0);
            btQuaternion dq = toBt(q) * toBt(b.kinRot).inverse();
            btVector3 ang(0, 0, 0);
            if (step > 0) {
                btScalar angle = dq.getAngle();
                if (angle > SIMD_PI) angle -= SIMD_2_PI;
                btVector3 ax = dq.getAxis();
                ang = ax * (angle / step);
            }
            // Bullet derives a kinematic body's velocity from its last pose to this one.
            b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
            b.body->setWorldTransform(comT);
            b.body->setLinearVelocity(lin);
            b.body->setAngularVelocity(ang);
            b.prevPos = b.pos;
            b.prevRot = b.rot;
            b.pos = b.visPos = b.kinPos = p;
            b.rot = b.visRot = b.kinRot = q;
            continue;
        }
        if (!b.force.isZero() || !b.torque.isZero() || !b.impulse.isZero() || !b.angularImpulse.isZero()) {
            b.body->activate();
            b.body->applyCentralForce(b.force);
            b.body->applyTorque(b.torque);
            b.body->applyCentralImpulse(b.impulse);
            b.body->applyTorqueImpulse(b.angularImpulse);
            b.force = b.torque = b.impulse = b.angularImpulse = btVector3(0, 0, 0);
        }
    }
}

// ---- the step --------------------------------------------------------------------------------

void WorldImpl::preTick(btDynamicsWorld* w, btScalar timeStep) {
    static_cast<WorldImpl*>(w->getWorldUserInfo())->preTickImpl(timeStep);
}

void WorldImpl::preTickImpl(btScalar timeStep) {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld || b.kinematic) continue;
        if (b.body->isActive()) {
            // The game's drag: a plain per-step scale, not Bullet's exponential damping.
            btScalar lin = std::max<btScalar>(0, 1 - btScalar(b.rb->drag) * timeStep);
            btScalar ang = std::max<btScalar>(0, 1 - btScalar(b.rb->angularDrag) * timeStep);
            if (lin != 1) b.body->setLinearVelocity(b.body->getLinearVelocity() * lin);
            if (ang != 1) b.body->setAngularVelocity(b.body->getAngularVelocity() * ang);
        }
    }
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld || b.triggers.empty()) continue;
        btTransform o = b.originTransform();
        for (ColliderRec* t : b.triggers) {
            btTransform wt = o * toTransform(t->rel);
            t->object->setWorldTransform(wt);
            t->object->setInterpolationWorldTransform(wt);
        }
    }
    for (auto& bp : bodies)
        if (bp->inWorld && !bp->kinematic && !bp->wheels.empty()) stepWheels(*bp, timeStep);
}

void WorldImpl::step(double stepDt) {
    dt = stepDt;
    if (stepDt <= 0) return;
    sync();
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld) continue;
        b.vPre = b.body->getLinearVelocity();
        b.wPre = b.body->getAngularVelocity();
        b.comPre = b.body->getCenterOfMassPosition();
    }
    world.stepSimulation(btScalar(stepDt), 1, btScalar(stepDt));
    ++steps;
    afterStep();
    scanContacts();
}

void WorldImpl::afterStep() {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        b.jointForce = b.jointTorque = btVector3(0, 0, 0);
        if (!b.inWorld || b.kinematic) continue;
        btTransform o = b.originTransform();
        b.prevPos = b.pos;
        b.prevRot = b.rot;
        b.pos = toTv(o.getOrigin());
        b.rot = glm::normalize(toTv(o.getRotation()));
    }
    for (auto& jp : joints) {
        JointRec& j = *jp;
        if (!j.constraint) continue;
        j.a->jointForce += j.feedback.m_appliedForceBodyA;
        j.a->jointTorque += j.feedback.m_appliedTorqueBodyA;
        if (j.b) {
            j.b->jointForce += j.feedback.m_appliedForceBodyB;
            j.b->jointTorque += j.feedback.m_appliedTorqueBodyB;
        }
    }
    writePoses(false, 1);
}

void WorldImpl::writePoses(bool interpolated, double alpha) {
    if (writeOrder.size() != bodies.size()) {
        writeOrder.clear();
        for (auto& b : bodies) writeOrder.push_back(b.get());
    }
    bool sorted = true;
    for (size_t i = 0; i < writeOrder.size(); ++i) {
        BodyRec* b = writeOrder[i];
        int d = 0;
        for (const Transform* t = b->rb->transform().parent(); t; t = t->parent()) ++d;
        b->depth = d;
        if (i > 0) {
            BodyRec* p = writeOrder[i - 1];
            if (p->depth > d || (p->depth == d && p->id > b->id)) sorted = false;
        }
    }
    if (!sorted)
        std::sort(writeOrder.begin(), writeOrder.end(), [](BodyRec* x, BodyRec* y) {
            return x->depth != y->depth ? x->depth < y->depth : x->id < y->id;
        });
    const float t = float(std::clamp(alpha, 0.0, 1.0));
    for (BodyRec* b : writeOrder) {
        if (!b->inWorld || b->kinematic || b->rb->interpolate != interpolated) continue;
        if (interpolated) {
            b->visPos = tv::lerp(b->prevPos, b->pos, t);
            b->visRot = tv::slerp(b->prevRot, b->rot, t);
        } else {
            b->visPos = b->pos;
            b->visRot = b->rot;
        }
        b->rb->transform().setPositionAndRotation(b->visPos, b->visRot);
    }
}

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
BodyRec* bodyOfObject(const btCollisionObject* o) {
    if (o->getUserIndex() == kKindBody) return static_cast<BodyRec*>(o->getUserPointer());
    if (o->getUserIndex() == kKindCollider) return static_cast<ColliderRec*>(o->getUserPointer())->body;
    return nullptr;
}

btVector3 preStepVelocity(const BodyRec* b, const btVector3& p) {
    if (!b || !b->inWorld) return btVector3(0, 0, 0);
    return b->vPre + b->wPre.cross(p - b->comPre);
}
}  // namespace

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
            if (!asleep && d >= threshold) continue;
            Collider* c0 = colliderOf(o0, pt.m_index0);
            Collider* c1 = colliderOf(o1, pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            const bool trigger = c0->rec_->trigger || c1->rec_->trigger;
            if (trigger && !b0 && !b1) continue;
            ContactPair p;
            p.idA = c0->id();
            p.idB = c1->id();
            p.a = c0;
            p.b = c1;
            p.bodyA = b0 ? b0->rb : nullptr;
            p.bodyB = b1 ? b1->rb : nullptr;
            p.trigger = trigger;
            p.touch = !asleep && d < 0;
            p.keep = asleep || (!trigger && d < threshold);
            p.depth = float(-d);
            btVector3 at = pt.getPositionWorldOnB();
            p.point = toTv(at);
            p.normal = toTv(pt.m_normalWorldOnB);
            p.relVel = toTv(preStepVelocity(b0, at) - preStepVelocity(b1, at));
            contacts.add(p);
        }
    }
    events.clear();
    contacts.finish(events);
    dispatch(events);
}

void WorldImpl::dispatch(const std::vector<ContactEvent>& list) {
    if (unloading) return;
    for (const ContactEvent& e : list) {
        const ContactPair& p = e.pair;
        Collider& a = *p.a;
        Collider& b = *p.b;
        GameObject& ao = a.gameObject();
        GameObject& bo = b.gameObject();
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

// ---- terrain edits ---------------------------------------------------------------------------

namespace {
struct WakeOverRect : btBroadphaseAabbCallback {
    WorldImpl& w;
    btCollisionObject* terrain;
    WakeOverRect(WorldImpl& world, btCollisionObject* t) : w(world), terrain(t) {}
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() != kKindBody) return true;
        auto* b = static_cast<BodyRec*>(o->getUserPointer());
        if (b->kinematic) return true;
        o->activate(true);
        // Stale contact points would hold the body over ground that is gone.
        btOverlappingPairCache* cache = w.broadphase.getOverlappingPairCache();
        if (btBroadphasePair* p = cache->findPair(o->getBroadphaseHandle(), terrain->getBroadphaseHandle()))
            if (p->m_algorithm) {
                w.manifoldScratch.resize(0);
                p->m_algorithm->getAllContactManifolds(w.manifoldScratch);
                for (int i = 0; i < w.manifoldScratch.size(); ++i) w.manifoldScratch[i]->clearManifold();
            }
        return true;
    }
};
}  // namespace

void WorldImpl::terrainEdited(ColliderRec& cr, const TerrainRect& r) {
    const TerrainData* t = cr.shapeDesc.terrain;
    if (!t || !cr.object) return;
    const Vec3 sc = t->heightmapScale();
    const Vec3 corner = cr.rel.p - t->size() * 0.5f;
    // One cell around the rectangle: the triangles touching its edge samples changed too.
    btVector3 lo(corner.x + float(r.x0 - 1) * sc.x, corner.y - 1, corner.z + float(r.z0 - 1) * sc.z);
    btVector3 hi(corner.x + float(r.x0 + r.width) * sc.x, corner.y + t->size().y + 3,
                 corner.z + float(r.z0 + r.length) * sc.z);
    WakeOverRect cb(*this, cr.object);
    broadphase.aabbTest(lo, hi, cb);
}

float WorldImpl::terrainTop(const ColliderRec& cr, const btVector3& lo, const btVector3& hi) const {
    const TerrainData* t = cr.shapeDesc.terrain;
    const Vec3 sc = t->heightmapScale();
    const Vec3 corner = cr.rel.p - t->size() * 0.5f;
    const int last = t->heightmapResolution() - 1;
    const int x0 = std::clamp(int(std::floor((float(lo.x()) - corner.x) / sc.x)), 0, last);
    const int x1 = std::clamp(int(std::ceil((float(hi.x()) - corner.x) / sc.x)), 0, last);
    const int z0 = std::clamp(int(std::floor((float(lo.z()) - corner.z) / sc.z)), 0, last);
    const int z1 = std::clamp(int(std::ceil((float(hi.z()) - corner.z) / sc.z)), 0, last);
    float top = 0;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) top = std::max(top, t->height(x, z));
    return corner.y + top * sc.y;
}

void WorldImpl::nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    // A body high above the terrain still overlaps the height field's tall box, and the narrow
    // phase would test every triangle under it (a tractor's chassis rides on its wheel rays, well
    // clear of the ground). Skip the pair while the body's box is above the highest sample.
    auto* o0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    auto terrainOf = [](btCollisionObject* o) -> ColliderRec* {
        if (o->getUserIndex() != kKindCollider) return nullptr;
        auto* r = static_cast<ColliderRec*>(o->getUserPointer());
        return r->isTerrain && r->shapeDesc.terrain ? r : nullptr;
    };
    ColliderRec* terrain = terrainOf(o0);
    btBroadphaseProxy* other = pair.m_pProxy1;
    if (!terrain) {
        terrain = terrainOf(o1);
        other = pair.m_pProxy0;
    }
    if (terrain) {
        WorldImpl& w = *static_cast<Dispatcher&>(d).owner;
        if (float(other->m_aabbMin.y()) > w.terrainTop(*terrain, other->m_aabbMin, other->m_aabbMax)) {
            if (pair.m_algorithm) {
                w.manifoldScratch.resize(0);
                pair.m_algorithm->getAllContactManifolds(w.manifoldScratch);
                for (int i = 0; i < w.manifoldScratch.size(); ++i) w.manifoldScratch[i]->clearManifold();
            }
            return;
        }
    }
    btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

// ---- PhysicsWorld ------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<WorldImpl>(*this, scene)) {
    impl_->dt = scene.engine().time().fixedDeltaTime;
}

PhysicsWorld::~PhysicsWorld() = default;

Vec3 PhysicsWorld::gravity() const { return impl_->gravity; }

void PhysicsWorld::setGravity(Vec3 g) {
    impl_->gravity = g;
    impl_->world.setGravity(toBt(g));
    for (auto& b : impl_->bodies)
        if (b->body && b->gravity) b->body->setGravity(toBt(g));
}

int PhysicsWorld::solverIterations() const { return impl_->world.getSolverInfo().m_numIterations; }
void PhysicsWorld::setSolverIterations(int n) { impl_->world.getSolverInfo().m_numIterations = std::max(n, 1); }
uint64_t PhysicsWorld::stepCount() const { return impl_->steps; }

void PhysicsWorld::fixedStep(double dt) { impl_->step(dt); }
void PhysicsWorld::afterFixedSteps(double alpha) { impl_->writePoses(true, alpha); }
void PhysicsWorld::sceneUnloading() { impl_->unloading = true; }

bool PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit, bool hitTriggers) const {
    float len = glm::length(direction);
    if (len < 1e-9f || !(maxDistance > 0)) return false;
    Vec3 dir = direction / len;
    const float reach = std::min(maxDistance, 1e6f);
    btVector3 from = toBt(origin), to = toBt(origin + dir * reach);
    RayQuery q;
    q.hitTriggers = hitTriggers;
    RayHit h;
    if (!impl_->castRay(from, to, q, h)) return false;
    hit.point = toTv(h.point);
    hit.normal = toTv(h.normal);
    hit.distance = float(h.fraction) * reach;
    hit.collider = impl_->colliderOf(h.object, h.child);
    BodyRec* b = bodyOfObject(h.object);
    hit.rigidbody = b ? b->rb : nullptr;
    return true;
}

// ---- components join and leave -----------------------------------------------------------------

void PhysicsWorld::add(Rigidbody& rb) {
    if (rb.rec_) return;
    auto rec = std::make_unique<BodyRec>();
    rec->rb = &rb;
    rec->id = rb.id();
    rec->scale = rb.transform().lossyScale();
    rec->pos = rec->prevPos = rec->visPos = rb.transform().position();
    rec->rot = rec->prevRot = rec->visRot = rb.transform().rotation();
    rb.rec_ = rec.get();
    rb.world_ = this;
    impl_->bodyByObject[&rb.gameObject()] = rec.get();
    impl_->bodies.push_back(std::move(rec));
    impl_->resolveAll = true;
}

void PhysicsWorld::remove(Rigidbody& rb) {
    BodyRec* rec = rb.rec_;
    if (!rec) return;
    WorldImpl& w = *impl_;
    for (JointRec* j : std::vector<JointRec*>(rec->joints)) w.removeConstraint(*j);
    for (auto& j : w.joints)
        if (j->owner == rec) j->owner = nullptr;
    for (auto& c : w.colliders)
        if (c->body == rec) {
            w.detachCollider(*c);
            c->needsResolve = true;
        }
    for (WheelRec* wr : rec->wheels) {
        wr->body = nullptr;
        wr->grounded = false;
    }
    w.removeBodyFromWorld(*rec);
    w.bodyByObject.erase(&rb.gameObject());
    eraseValue(w.writeOrder, rec);
    for (auto it = w.bodies.begin(); it != w.bodies.end(); ++it)
        if (it->get() == rec) {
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
    auto rec = std::make_unique<ColliderRec>();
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
    if (rec->terrainWatch && rec->watchedData) rec->watchedData->removeListener(rec->terrainWatch.get());
    w.detachCollider(*rec);
    for (auto it = w.colliders.begin(); it != w.colliders.end(); ++it)
        if (it->get() == rec) {
            w.colliders.erase(it);
            break;
        }
    // Its pairs end at the next step: they are simply missing from that step's contacts.
    c.rec_ = nullptr;
    c.world_ = nullptr;
}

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
    if (rec->body) eraseValue(rec->body->wheels, rec);
    for (auto it = w.wheels.begin(); it != w.wheels.end(); ++it)
        if (it->get() == rec) {
            w.wheels.erase(it);
            break;
        }
    wc.rec_ = nullptr;
    wc.world_ = nullptr;
}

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
