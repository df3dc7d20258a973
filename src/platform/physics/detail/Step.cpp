// The world's life and its step: the sync pass, the pre-tick, the step itself and the poses written back.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainData.h"
#include "platform/physics/detail/Internal.h"

namespace tv::detail {

namespace {
// Bullet makes its pools of contact manifolds and pair algorithms whole, writing through every
// entry, when the world is made: 4096 of each by default, megabytes for a load to wait on. A level
// holds about a dozen of each at most and fifty tractors a hundred; past the pool Bullet takes
// them from the heap, so this is a size, not a limit.
btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}
}  // namespace

WorldImpl::WorldImpl(PhysicsWorld& o, Scene& s)
    : owner(o),
      scene(s),
      config(poolSizes()),
      dispatcher(&config, this),
      world(&dispatcher, &broadphase, &solver, &config) {
    dispatcher.setNearCallback(&WorldImpl::nearCallback);
    world.setGravity(toBt(gravity));
    // The final argument asks for the callback before the tick; the pointer to this comes back in
    // preTick as the world's user info.
    world.setInternalTickCallback(&WorldImpl::preTick, this, true);
    // A joint with a positive solverIterations overrides this count for its own constraint.
    world.getSolverInfo().m_numIterations = 20;
    // Our own prediction of the bodies' motion stays valid only without solver randomisation.
    world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    // Bullet then refreshes the bounds of active objects only, so code that moves a sleeping one
    // must wake it or update its bounds itself.
    world.setForceUpdateAllAabbs(false);
    // Room taken now, so that early steps need not grow these lists.
    solverScratch.reserve(16);
    for (std::vector<SolverBody>& l : laneScratch) l.reserve(1);
    rayLeaves.reserve(64);
    rayStack.reserve(128);
    events.reserve(256);
}

// Takes things down in order of dependence: constraints before the bodies they refer to, bodies
// out of the world before they are deleted. The components can outlive the world, so their links
// to it and to its records are cleared.
WorldImpl::~WorldImpl() {
    for (auto& j : joints) {
        removeConstraint(*j);
        j->j->world_ = nullptr;
        j->j->rec_ = nullptr;
    }
    for (auto& b : bodies) removeBodyFromWorld(*b);
    for (auto& c : colliders) {
        // The terrain data must not keep a listener that is about to be destroyed.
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
        // The body goes before the compound shape it points to.
        delete b->body;
        delete b->compound;
        b->rb->world_ = nullptr;
        b->rb->rec_ = nullptr;
    }
}

// ---- the sync pass -----------------------------------------------------------------------------

// At the first step, for what the scene holds but the world does not have yet (colliders and
// joints on objects that are shown during play): their records made, and room in the lists they
// join, so their joining mid-level allocates nothing.
void WorldImpl::readyForLater() {
    readied = true;
    size_t allColliders = 0, allJoints = 0;
    scene.forEachObject([&](GameObject& o) {
        for (const auto& c : o.components()) {
            allColliders += dynamic_cast<const Collider*>(c.get()) != nullptr;
            allJoints += dynamic_cast<const Joint*>(c.get()) != nullptr;
        }
    });
    colliders.reserve(allColliders);
    spareColliders.reserve(allColliders);
    while (colliders.size() + spareColliders.size() < allColliders) spareColliders.push_back(std::make_unique<ColliderRec>());
    std::vector<Collider*> under;
    for (auto& b : bodies) {
        under.clear();
        b->rb->gameObject().getComponentsInChildren<Collider>(under, true);
        b->children.reserve(under.size());
        b->triggers.reserve(under.size());
        // Any joint may come to attach to any body, so the total count is the bound for each list.
        b->joints.reserve(allJoints);
    }
    for (auto& j : joints) j->folded.reserve(allJoints);
}

// The order matters: scales and colliders come before the bodies built from them, and bodies
// before wheels and joints, because buildConstraint accepts only bodies already in the world.
// Kinematic motion and gathered forces go in last, on finished bodies.
void WorldImpl::sync() {
    if (!readied) readyForLater();
    if (resolveAll) resolveOwners();
    for (auto& b : bodies) {
        Vec3 s = b->rb->transform().lossyScale();
        // Joint anchors and other geometry are multiplied by the recorded scale, so a change calls
        // for a rebuild.
        if (s != b->scale) {
            b->scale = s;
            b->dirty = true;
        }
        // Until it joins the world a body follows its transform, with its previous and current
        // poses equal, so it enters without an interpolated jump.
        if (!b->inWorld) {
            b->pos = b->prevPos = b->visPos = b->rb->transform().position();
            b->rot = b->prevRot = b->visRot = b->rb->transform().rotation();
        }
    }
    for (size_t i = 0; i < colliders.size(); ++i) syncCollider(*colliders[i]);
    for (auto& b : bodies) {
        if (b->dirty || !b->inWorld) rebuildBody(*b);
        else applyBodySettings(*b);
        // A body marked dirty by the calls above is rebuilt within this pass, before wheels and
        // joints look at it.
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
            // Bullet places a body by its centre of mass, the transform by the object's origin.
            btTransform comT = origin * btTransform(btQuaternion::getIdentity(), toBt(b.com));
            btVector3 oldCom = b.body->getWorldTransform().getOrigin();
            // Moving the centre by 0.1 in a step of 0.02 gives a speed of 5.
            btVector3 lin = step > 0 ? (comT.getOrigin() - oldCom) / step : btVector3(0, 0, 0);
            btQuaternion dq = toBt(q) * toBt(b.kinRot).inverse();
            btVector3 ang(0, 0, 0);
            if (step > 0) {
                btScalar angle = dq.getAngle();
                // Take the short way round: a turn read as 350 degrees becomes one of -10 degrees,
                // not nearly a full spin in one step.
                if (angle > SIMD_PI) angle -= SIMD_2_PI;
                btVector3 ax = dq.getAxis();
                ang = ax * (angle / step);
            }
            // Bullet derives a kinematic body's velocity from its last pose to this one.
            b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
            b.body->setWorldTransform(comT);
            b.body->setLinearVelocity(lin);
            b.body->setAngularVelocity(ang);
            // afterStep and writePoses both skip kinematic bodies, so their previous, current and
            // visible poses are kept up here.
            b.prevPos = b.pos;
            b.prevRot = b.rot;
            b.pos = b.visPos = b.kinPos = p;
            b.rot = b.visRot = b.kinRot = q;
            continue;
        }
        // Forces and impulses gathered since the last pass. The body is woken first, as a sleeping
        // one would not be moved by them.
        if (!b.force.isZero() || !b.torque.isZero() || !b.impulse.isZero() || !b.angularImpulse.isZero()) {
            b.body->activate();
            b.body->applyCentralForce(b.force);
            b.body->applyTorque(b.torque);
            b.body->applyCentralImpulse(b.impulse);
            b.body->applyTorqueImpulse(b.angularImpulse);
            // Cleared so that they act for one step only.
            b.force = b.torque = b.impulse = b.angularImpulse = btVector3(0, 0, 0);
        }
    }
}

// ---- the step --------------------------------------------------------------------------------

void WorldImpl::preTick(btDynamicsWorld* w, btScalar timeStep) {
    static_cast<WorldImpl*>(w->getWorldUserInfo())->preTickImpl(timeStep);
}

// Runs inside stepSimulation, before the tick is solved.
void WorldImpl::preTickImpl(btScalar timeStep) {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld || b.kinematic) continue;
        if (b.body->isActive()) {
            // The game's drag: a plain per-step scale, not Bullet's exponential damping.
            btScalar lin = std::max<btScalar>(0, 1 - btScalar(b.rb->drag) * timeStep);
            // An angularDrag of 0.5 over 0.02 s keeps 0.99 of the spin. The floor at zero matters
            // for large values: a drag of 60 would give -0.2 and reverse the spin.
            btScalar ang = std::max<btScalar>(0, 1 - btScalar(b.rb->angularDrag) * timeStep);
            if (lin != 1) b.body->setLinearVelocity(b.body->getLinearVelocity() * lin);
            if (ang != 1) b.body->setAngularVelocity(b.body->getAngularVelocity() * ang);
        }
    }
    // Triggers are collision objects of their own, so they are carried along to their place on the
    // body before this tick's collision pass.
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
    // Wheels come last, so they work with velocities that already have drag taken off.
    stepAllWheels(timeStep);
}

// Advances the world by one tick: sync, solve, write the poses back, then scan the contacts. A
// zero or negative step is recorded in dt but moves nothing.
void WorldImpl::step(double stepDt) {
    dt = stepDt;
    if (stepDt <= 0) return;
    sync();
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld) continue;
        // The state just before the solve, taken after sync so that impulses applied there are
        // included.
        b.vPre = b.body->getLinearVelocity();
        b.wPre = b.body->getAngularVelocity();
        b.comPre = b.body->getCenterOfMassPosition();
    }
    // The fixed step equals the time passed in, so Bullet runs a single tick of that length and
    // leaves no remainder to interpolate.
    world.stepSimulation(btScalar(stepDt), 1, btScalar(stepDt));
    ++steps;
    afterStep();
    scanContacts();
}

void WorldImpl::afterStep() {
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        // Cleared before the skip below, so bodies outside the world and kinematic ones do not
        // keep old sums.
        b.jointForce = b.jointTorque = btVector3(0, 0, 0);
        if (!b.inWorld || b.kinematic) continue;
        btTransform o = b.originTransform();
        // The old pose must be saved before the new one replaces it; writePoses blends between the
        // two.
        b.prevPos = b.pos;
        b.prevRot = b.rot;
        b.pos = toTv(o.getOrigin());
        b.rot = glm::normalize(toTv(o.getRotation()));
    }
    for (auto& jp : joints) {
        JointRec& j = *jp;
        // Folded hinges have no constraint of their own; the shared load is counted once, through
        // the carrier.
        if (!j.constraint) continue;
        j.a->jointForce += j.feedback.m_appliedForceBodyA;
        j.a->jointTorque += j.feedback.m_appliedTorqueBodyA;
        if (j.b) {
            j.b->jointForce += j.feedback.m_appliedForceBodyB;
            j.b->jointTorque += j.feedback.m_appliedTorqueBodyB;
        }
    }
    // Writes only the bodies without interpolation; those with it are written by a call that
    // passes true.
    writePoses(false, 1);
}

// Writes poses to the transforms, parents before children: moving a parent carries its children
// along, so a child's world pose has to be set after it.
void WorldImpl::writePoses(bool interpolated, double alpha) {
    if (writeOrder.size() != bodies.size()) {
        writeOrder.clear();
        for (auto& b : bodies) writeOrder.push_back(b.get());
    }
    bool sorted = true;
    for (size_t i = 0; i < writeOrder.size(); ++i) {
        BodyRec* b = writeOrder[i];
        int d = 0;
        // Counted afresh on each call, because objects can be given another parent.
        for (const Transform* t = b->rb->transform().parent(); t; t = t->parent()) ++d;
        b->depth = d;
        if (i > 0) {
            BodyRec* p = writeOrder[i - 1];
            // Equal depths are ordered by id, which keeps the order repeatable.
            if (p->depth > d || (p->depth == d && p->id > b->id)) sorted = false;
        }
    }
    // The list keeps its order between calls, so sorting is needed only when the check above finds
    // it broken.
    if (!sorted)
        std::sort(writeOrder.begin(), writeOrder.end(), [](BodyRec* x, BodyRec* y) {
            return x->depth != y->depth ? x->depth < y->depth : x->id < y->id;
        });
    // Clamped so that a pose is never carried beyond the last two steps.
    const float t = float(std::clamp(alpha, 0.0, 1.0));
    for (BodyRec* b : writeOrder) {
        if (!b->inWorld || b->kinematic || b->rb->interpolate != interpolated) continue;
        if (interpolated) {
            // With x going from 1 to 2 and alpha 0.25, the body is shown at 1.25.
            b->visPos = tv::lerp(b->prevPos, b->pos, t);
            b->visRot = tv::slerp(b->prevRot, b->rot, t);
        } else {
            b->visPos = b->pos;
            b->visRot = b->rot;
        }
        b->rb->transform().setPositionAndRotation(b->visPos, b->visRot);
    }
}

}  // namespace tv::detail
