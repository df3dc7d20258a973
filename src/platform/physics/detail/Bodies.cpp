// Bodies, colliders and wheels: each component built into Bullet and kept in step with its transform.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/detail/Internal.h"

namespace tv::detail {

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
// Bullet pairs two objects only when each one's mask holds the other's group. The all-ones mask
// accepts everything, so the partner decides: the static mask is 1 + 16 = 17, which lets in
// dynamic bodies and body triggers but not groups 2, 4 or 8.
constexpr int kMaskDynamic = -1;
constexpr int kMaskStatic = kGroupDynamic | kGroupBodyTrigger;
constexpr int kMaskKinematic = kGroupDynamic | kGroupStaticTrigger | kGroupBodyTrigger;
constexpr int kMaskStaticTrigger = kGroupDynamic | kGroupKinematic | kGroupBodyTrigger;
constexpr int kMaskBodyTrigger = -1;

// Weight of one collider when rebuildBody averages the centre of mass; only the ratios between
// colliders matter. The convex case measures cr.shape, so the shape must already be built.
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
        // Half the bounding box stands in for the hull's real volume: a hull filling a 2 x 1 x 1
        // box counts as 1. The floor keeps a flat hull from weighing nothing.
        return std::max(float(e.x() * e.y() * e.z()) * 0.5f, 1e-6f);
    }
    case ColliderShape::Kind::HeightField: return 0;
    }
    return 0;
}

// Passes height edits on to the world while the collider has a live object. It holds raw pointers,
// so both the world and the record must outlive its registration with the terrain data.
struct TerrainWatch : TerrainListener {
    WorldImpl* world;
    ColliderRec* rec;
    TerrainWatch(WorldImpl* w, ColliderRec* r) : world(w), rec(r) {}
    void heightsChanged(const TerrainRect& r, bool) override {
        if (rec->built && rec->object) world->terrainEdited(*rec, r);
    }
};

}  // namespace

// Bullet places a body at its centre of mass, while the game object's pose is its origin. This
// steps back by the rotated offset: with com (0, 1, 0) and an upright body whose centre is at y =
// 3, the origin is at y = 2.
btTransform BodyRec::originTransform() const {
    const btTransform& t = body->getWorldTransform();
    return btTransform(t.getBasis(), t.getOrigin() - t.getBasis() * toBt(com));
}

// Frees the Bullet side of a collider and leaves the record ready to be built again. cr.body is
// kept; detachCollider clears it afterwards.
void WorldImpl::destroyColliderObjects(ColliderRec& cr) {
    if (cr.object) {
        // The ignore pair is undone on both sides while both objects still exist.
        if (cr.body && cr.body->body) {
            cr.body->body->setIgnoreCollisionCheck(cr.object, false);
            cr.object->setIgnoreCollisionCheck(cr.body->body, false);
        }
        world.removeCollisionObject(cr.object);
        delete cr.object;
        cr.object = nullptr;
    }
    // Freed after the object, which points to it. A solid collider on a body has no object of its
    // own, only this shape inside the body's compound.
    delete cr.shape;
    cr.shape = nullptr;
    cr.built = false;
    cr.childIndex = -1;
}

// Takes the body out of the simulation but does not delete it, so rebuildBody can change and add
// the same btRigidBody again. The flag makes a second call harmless.
void WorldImpl::removeBodyFromWorld(BodyRec& b) {
    if (b.inWorld) {
        world.removeRigidBody(b.body);
        b.inWorld = false;
    }
}

// Climbs from the object itself towards the root, so a body on the same object wins over one on a
// parent. Null means no body above, and the collider is then built as static geometry.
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

// Matches each collider and wheel with its nearest body and records the transform chain up to it.
// A collider whose owner changed is torn down and left unbuilt; syncCollider builds it again under
// the new owner and marks that body dirty.
void WorldImpl::resolveOwners() {
    for (auto& up : colliders) {
        ColliderRec& cr = *up;
        // Terrain stays static even when its object sits below a body.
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
            // The last contact was found under the former body, so it no longer counts.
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

// Makes a new shape that the record owns. Box, sphere and capsule take sizes without sign and at
// least 5 mm; the hull multiplies its points by the signed scale, so a mirrored object gets a
// mirrored hull.
btCollisionShape* WorldImpl::makeShape(ColliderRec& cr, Vec3 scale) {
    const ColliderShape& d = cr.shapeDesc;
    const Vec3 s = glm::abs(scale);
    switch (d.kind) {
    case ColliderShape::Kind::Box: {
        Vec3 h = glm::max(glm::abs(d.size) * s * 0.5f, Vec3(0.005f));
        auto* box = new btBoxShape(toBt(h));
        // The margin never exceeds half the smallest half extent, so thin boxes keep a core: a 0.1
        // m thick plate has a half extent of 0.05 and a margin of 0.025.
        box->setMargin(std::min(0.04f, std::min(h.x, std::min(h.y, h.z)) * 0.5f));
        return box;
    }
    case ColliderShape::Kind::Sphere:
        return new btSphereShape(std::max(std::abs(d.radius) * std::max(s.x, std::max(s.y, s.z)), 0.005f));
    case ColliderShape::Kind::Capsule: {
        int axis = std::clamp(d.direction, 0, 2);
        float along = s[axis], across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        float r = std::max(std::abs(d.radius) * across, 0.005f);
        // Bullet's capsule height leaves out the two caps: height 2 with radius 0.5 gives 1. A
        // capsule shorter than its diameter gives 0, which is a sphere.
        float h = std::max(std::abs(d.height) * along - 2 * r, 0.f);
        if (axis == 0) return new btCapsuleShapeX(r, h);
        if (axis == 2) return new btCapsuleShapeZ(r, h);
        return new btCapsuleShape(r, h);
    }
    case ColliderShape::Kind::Convex: {
        auto* hull = new btConvexHullShape();
        if (d.points)
            for (const Vec3& p : *d.points) hull->addPoint(toBt(p * scale), false);
        // Missing or empty point lists still yield a valid hull of a single point.
        if (hull->getNumPoints() == 0) hull->addPoint(btVector3(0, 0, 0), false);
        // The points were added without updating the bounds, so they are computed once here.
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
    // Pose and flags are set before the object is added, because Bullet works out its broadphase
    // box and treats it as static or not at that moment.
    obj->setWorldTransform(toTransform(pose));
    cr.object = obj;
    world.addRigidBody(obj, cr.trigger ? kGroupStaticTrigger : kGroupStatic, cr.trigger ? kMaskStaticTrigger : kMaskStatic);
}

// Brings one collider up to date with its transform and settings. It finds the pose relative to
// its owner, rebuilds when shape, scale or trigger state differ from what was built, and otherwise
// only moves what exists. A solid collider on a body is not placed here: it marks the body dirty
// and rebuildBody puts it in the compound.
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
        // Bullet centres a height field on its bounds, while the terrain's position is its corner.
        // A 100 x 20 x 100 terrain at the origin is therefore placed at (50, 10, 50).
        rel = Pose{chainPose.p + size * 0.5f, Quat(1, 0, 0, 0), Vec3(1)};
        scale = Vec3(1);
    } else if (cr.body) {
        const Vec3 bs = cr.body->scale;
        scale = bs * chainPose.s;
        // Bullet transforms carry no scale, so the body's scale is worked into the offset: a child
        // 1 m along x under a body scaled by 2 sits at 2 m.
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
        // The height field reads the terrain's array in place, so a new layout needs a new shape.
        // Detaching clears built, which leads into the rebuild below.
        if (cr.built && desc.terrain->layoutVersion() != cr.terrainLayout) detachCollider(cr);
    }
    if (!cr.built || !(desc == cr.shapeDesc) || scale != cr.builtScale || trigger != cr.trigger) {
        // detachCollider clears cr.body, so the owner is held here and put back.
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
                // A trigger on a body is an object of its own rather than a compound child, so it
                // adds neither mass nor contact response to the body.
                auto* obj = new btCollisionObject();
                obj->setCollisionShape(cr.shape);
                obj->setUserIndex(kKindCollider);
                obj->setUserPointer(&cr);
                obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                       btCollisionObject::CF_NO_CONTACT_RESPONSE);
                obj->setActivationState(DISABLE_DEACTIVATION);
                cr.object = obj;
                // Until the body has entered the world its Bullet transform means nothing yet, so
                // the stored origin pose is used instead.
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
        // Refreshes the broadphase box along with the move, so queries made before the next step
        // find the collider in its new place.
        world.updateSingleAabb(cr.object);
    } else if (!trigger && cr.childIndex >= 0 && cr.body->compound && !cr.body->dirty) {
        // Compound children are placed relative to the centre of mass, hence the shift by -com.
        // This path is skipped for a dirty body, whose rebuild reads cr.rel anyway.
        btTransform t = btTransform(btQuaternion::getIdentity(), toBt(-cr.body->com)) * toTransform(rel);
        cr.body->compound->updateChildTransform(cr.childIndex, t, true);
        cr.body->body->activate();
    }
}

// Builds the body anew from its current colliders and settings, keeping its pose and velocity. It
// takes the body out of the world, works out centre of mass, compound and inertia, and adds it
// again; the btRigidBody itself is created once and then reused. Colliders must be synced first,
// since only built ones are gathered.
void WorldImpl::rebuildBody(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    // Each leaves the list as it goes (no copy of it made); in the list's order, as Bullet's
    // constraint order follows.
    while (!b.joints.empty()) {
        JointRec* j = b.joints.front();
        removeConstraint(*j);
        // Erased only if removeConstraint left it in the list, so that the joint behind it is not
        // dropped unremoved.
        if (!b.joints.empty() && b.joints.front() == j) b.joints.erase(b.joints.begin());
    }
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
    // Initial velocities serve once, when the body first enters the world; later rebuilds carry
    // over the live ones.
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
        // Average of collider positions weighted by volume: volume 1 at x = 0 and volume 3 at x =
        // 4 put the centre at x = 3.
        b.com = vol > 0 ? sum / vol : Vec3(0);
    }

    delete b.compound;
    b.compound = nullptr;
    // Bullet needs some shape even for a body without colliders. Such a body gets group and mask 0
    // below, so the placeholder touches nothing.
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
        // Inertia of a solid sphere of radius 0.5, which comes to 0.1 times the mass: 10 kg gives
        // 1. applyBodySettings uses the same 0.1 when the mass changes, so the two must agree.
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
    // Bullet marks a body of zero mass as static, so both flags are cleared before the kinematic
    // one is set.
    int flags = b.body->getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.body->setCollisionFlags(flags);
    if (!b.children.empty()) {
        // Bullet keeps one friction and one restitution per object, so the first collider's values
        // hold for the whole compound.
        b.body->setFriction(b.children.front()->c->friction);
        b.body->setRestitution(b.children.front()->c->bounciness);
    }
    btTransform origin(toBt(b.rot), toBt(b.pos));
    btTransform comT = origin * btTransform(btQuaternion::getIdentity(), toBt(b.com));
    b.body->setWorldTransform(comT);
    // The interpolation state is reset too, so Bullet does not blend from the pose before the
    // rebuild.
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
    // Stored inverted so that applyBodySettings sees a difference and writes both. This follows
    // addRigidBody, which may itself set the world's gravity on the body.
    b.gravity = !rb.useGravity;
    b.freeze = !rb.freezeRotation;
    applyBodySettings(b);
    if (b.kinematic) {
        b.body->setActivationState(DISABLE_DEACTIVATION);
        b.kinPos = b.pos;
        b.kinRot = b.rot;
    }
    // A trigger synced before its body existed has no ignore pair yet and gets it here.
    for (ColliderRec* t : b.triggers)
        if (t->object) {
            b.body->setIgnoreCollisionCheck(t->object, true);
            t->object->setIgnoreCollisionCheck(b.body, true);
        }
    b.body->activate(true);
    b.dirty = false;
}

// Applies changed Rigidbody settings by comparing them with the values last written, so an
// unchanged body costs little and is not disturbed.
void WorldImpl::applyBodySettings(BodyRec& b) {
    Rigidbody& rb = *b.rb;
    // A switch of kinematic state or a moved manual centre of mass affects the compound and the
    // filter group, so it is left to rebuildBody, which calls back here once the values match.
    if (rb.isKinematic != b.kinematic || (rb.automaticCenterOfMass ? false : rb.centerOfMass != b.com)) {
        b.dirty = true;
        return;
    }
    // A kinematic body has mass 0 in Bullet, so its configured mass is not pushed. For others the
    // shape stays and only mass and inertia are replaced.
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
        // The zero angular factor stops new spin only; spin the body already has must be cleared.
        if (b.freeze) b.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    if (rb.useGravity != b.gravity) {
        b.gravity = rb.useGravity;
        if (b.gravity) {
            b.body->setFlags(b.body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            b.body->setGravity(toBt(gravity));
        } else {
            // Without this flag Bullet would give the body world gravity again when it is next
            // added or the world's gravity is set.
            b.body->setFlags(b.body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            b.body->setGravity(btVector3(0, 0, 0));
        }
    }
    if (rb.sleepThreshold != b.sleep && !b.kinematic) {
        b.sleep = rb.sleepThreshold;
        if (b.sleep <= 0) {
            b.body->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            // The threshold is kinetic energy per unit mass, v * v / 2, while Bullet wants speeds:
            // 0.005 gives 0.1, used for both linear and angular speed.
            float v = std::sqrt(2 * b.sleep);
            b.body->setSleepingThresholds(v, v);
            // Bullet's plain setActivationState does not leave DISABLE_DEACTIVATION, so the state
            // has to be forced.
            if (b.body->getActivationState() == DISABLE_DEACTIVATION) b.body->forceActivationState(ACTIVE_TAG);
        }
    }
}

// Refreshes the wheel's rest centre in its body's frame, measured from the body's origin and not
// its centre of mass. After re-parenting the owner is found again first; without one, centerLocal
// keeps its last value.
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
    // The wheel object's own rotation and scale act only on the center offset. With a body scale
    // of 2, a wheel object 0.5 m below the body and no offset, the result is 1 m below.
    wr.centerLocal = bs * (pose.p + pose.q * (pose.s * wr.w->center));
}

}  // namespace tv::detail
