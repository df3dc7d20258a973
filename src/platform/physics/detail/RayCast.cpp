// Rays through the broadphase with exact tests for boxes and spheres. Bullet's own ray test runs
// boxes through an iterative convex cast that lands a few millimetres off on large boxes, too much
// for a wheel resting on a road slab; other shapes go to Bullet.
#include <cmath>

#include "platform/physics/detail/Internal.h"

namespace tv::detail {

namespace {

// Ray from `o` along `d` (t in 0...1) against an axis-aligned box of half size `h` at the origin.
bool rayBox(const btVector3& o, const btVector3& d, const btVector3& h, bool fromInside, btScalar& t, btVector3& n) {
    btScalar tEnter = -BT_LARGE_FLOAT, tExit = BT_LARGE_FLOAT;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(d[i]) < btScalar(1e-12)) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        btScalar t1 = (-h[i] - o[i]) / d[i], t2 = (h[i] - o[i]) / d[i];
        btScalar s = -1;  // entering through the -h face
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1;
        }
        if (t1 > tEnter) {
            tEnter = t1;
            axis = i;
            side = s;
        }
        tExit = std::min(tExit, t2);
    }
    if (tEnter > tExit || tExit < 0 || tEnter > 1) return false;
    if (tEnter < 0 || axis < 0) {
        // The start lies inside the box.
        if (!fromInside) return false;
        t = 0;
        n = d.length2() > 0 ? -d.normalized() : btVector3(0, 1, 0);
        return true;
    }
    t = tEnter;
    n = btVector3(0, 0, 0);
    n[axis] = side;
    return true;
}

bool raySphere(const btVector3& o, const btVector3& d, btScalar r, bool fromInside, btScalar& t, btVector3& n) {
    const btScalar a = d.length2();
    if (a <= 0) return false;
    const btScalar b = o.dot(d), c = o.length2() - r * r;
    if (c <= 0) {
        if (!fromInside) return false;
        t = 0;
        n = -d.normalized();
        return true;
    }
    const btScalar disc = b * b - a * c;
    if (disc < 0 || b > 0) return false;
    t = (-b - std::sqrt(disc)) / a;
    if (t > 1) return false;
    n = (o + d * t).normalized();
    return true;
}

// Whether a query's rays may stop at an object at all (by its flags and bodies, not its shape).
bool rayMayHit(const RayQuery& q, const btCollisionObject* o) {
    if (o->getBroadphaseHandle() && o->getBroadphaseHandle()->m_collisionFilterGroup == 0) return false;
    if (!q.hitTriggers && (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
    if (q.self) {
        if (o == q.self->body) return false;
        for (const JointRec* j : q.self->joints) {
            if (j->a && j->a->body == o) return false;
            if (j->b && j->b->body == o) return false;
        }
    }
    return true;
}

struct Collect : btCollisionWorld::ClosestRayResultCallback {
    int child = -1, currentChild = -1;
    Collect(const btVector3& a, const btVector3& b) : ClosestRayResultCallback(a, b) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        child = currentChild;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

struct BroadRay : btBroadphaseRayCallback {
    const RayQuery& q;
    Collect& cb;
    btTransform fromT, toT;
    BroadRay(const RayQuery& query, Collect& c) : q(query), cb(c) {
        fromT.setIdentity();
        toT.setIdentity();
        fromT.setOrigin(c.m_rayFromWorld);
        toT.setOrigin(c.m_rayToWorld);
        btVector3 dir = (c.m_rayToWorld - c.m_rayFromWorld).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = dir.dot(c.m_rayToWorld - c.m_rayFromWorld);
    }

    bool accepts(const btCollisionObject* o) const { return rayMayHit(q, o); }

    // Exact shapes report here; false hands the shape to Bullet.
    bool exact(const btCollisionObject* obj, const btCollisionShape* shape, const btTransform& t, int child) {
        const int type = shape->getShapeType();
        if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE) return false;
        const btTransform inv = t.inverse();
        const btVector3 o = inv * cb.m_rayFromWorld;
        const btVector3 d = inv.getBasis() * (cb.m_rayToWorld - cb.m_rayFromWorld);
        btScalar hitT;
        btVector3 n;
        bool hit = type == BOX_SHAPE_PROXYTYPE
                       ? rayBox(o, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), q.fromInside, hitT, n)
                       : raySphere(o, d, static_cast<const btSphereShape*>(shape)->getRadius(), q.fromInside, hitT, n);
        if (hit && hitT < cb.m_closestHitFraction) {
            cb.m_closestHitFraction = hitT;
            cb.m_collisionObject = obj;
            cb.m_hitNormalWorld = t.getBasis() * n;
            cb.m_hitPointWorld = cb.m_rayFromWorld.lerp(cb.m_rayToWorld, hitT);
            cb.child = child;
        }
        return true;
    }

    bool process(const btBroadphaseProxy* proxy) override {
        if (cb.m_closestHitFraction == 0) return false;
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!accepts(obj)) return true;
        const btCollisionShape* shape = obj->getCollisionShape();
        const btTransform& t = obj->getWorldTransform();
        if (shape->isCompound()) {
            auto* comp = static_cast<const btCompoundShape*>(shape);
            for (int i = 0; i < comp->getNumChildShapes(); ++i) {
                const btTransform ct = t * comp->getChildTransform(i);
                const btCollisionShape* cs = comp->getChildShape(i);
                if (exact(obj, cs, ct, i)) continue;
                cb.currentChild = i;
                btCollisionWorld::rayTestSingle(fromT, toT, obj, cs, ct, cb);
            }
            return true;
        }
        if (exact(obj, shape, t, -1)) return true;
        cb.currentChild = -1;
        btCollisionWorld::rayTestSingle(fromT, toT, obj, shape, t, cb);
        return true;
    }
};

}  // namespace

namespace {
bool report(const Collect& cb, RayHit& out) {
    if (!cb.hasHit()) return false;
    out.object = cb.m_collisionObject;
    out.child = cb.child;
    out.fraction = cb.m_closestHitFraction;
    out.point = cb.m_hitPointWorld;
    out.normal = cb.m_hitNormalWorld.length2() > 1e-12 ? cb.m_hitNormalWorld.normalized() : btVector3(0, 1, 0);
    return true;
}
}  // namespace

bool WorldImpl::castRay(const btVector3& from, const btVector3& to, const RayQuery& q, RayHit& out) {
    Collect cb(from, to);
    BroadRay br(q, cb);
    broadphase.rayTest(from, to, br);
    return report(cb, out);
}

// Rays close together (one vehicle's wheels) share one walk of the broadphase: the leaves whose
// boxes meet the rays' common box and whose objects the query may hit, in the order a walk finds
// them (the trees' first set, then the second; the second child before the first). Each ray then
// puts those leaves to the same box test as Bullet's ray walk does, in that order: every leaf the
// ray's walk reaches meets the common box (a parent's box holds its children's, so a walk reaches
// just the leaves that pass the test), and the ray finds what it would find alone. The common box
// is grown past any rounding of that test.
void WorldImpl::gatherRayLeaves(btVector3 lo, btVector3 hi, const RayQuery& q) {
    const btVector3 grow(0.05f, 0.05f, 0.05f);
    const btDbvtVolume box = btDbvtVolume::FromMM(lo - grow, hi + grow);
    rayLeaves.clear();
    for (const btDbvt& set : broadphase.m_sets) {
        if (!set.m_root) continue;
        rayStack.clear();
        rayStack.push_back(set.m_root);
        while (!rayStack.empty()) {
            const btDbvtNode* n = rayStack.back();
            rayStack.pop_back();
            if (!Intersect(n->volume, box)) continue;
            if (n->isinternal()) {
                rayStack.push_back(n->childs[0]);
                rayStack.push_back(n->childs[1]);
            } else if (rayMayHit(q, static_cast<const btCollisionObject*>(
                           static_cast<const btBroadphaseProxy*>(n->data)->m_clientObject))) {
                rayLeaves.push_back(n);  // (the vehicle's own body and triggers never are)
            }
        }
    }
}

bool WorldImpl::castRayAmongLeaves(const btVector3& from, const btVector3& to, const RayQuery& q, RayHit& out) {
    Collect cb(from, to);
    BroadRay br(q, cb);
    btVector3 bounds[2];
    for (const btDbvtNode* leaf : rayLeaves) {
        bounds[0] = leaf->volume.Mins();
        bounds[1] = leaf->volume.Maxs();
        btScalar tmin = 1;
        if (btRayAabb2(from, br.m_rayDirectionInverse, br.m_signs, bounds, tmin, 0, br.m_lambda_max))
            br.process(static_cast<const btBroadphaseProxy*>(leaf->data));
    }
    return report(cb, out);
}

}  // namespace tv::detail
