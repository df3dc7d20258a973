// Joints: hinges and springs built on the bodies they join, rebuilt when their settings change.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SpringJoint.h"
#include "platform/physics/detail/Internal.h"

namespace tv::detail {

// Keeps one Bullet constraint in step with the settings of a joint record. syncJoint is the entry:
// it drops what has gone stale through removeConstraint or unfold, has buildConstraint make it
// anew, then refreshes limits or spring values. Hinges between the same two bodies on one axis
// share a constraint: the carrier record owns it, while the others sit in its folded list with
// their own frames and an angle offset, and fitCarrier and applyHingeLimits combine them. A record
// thus has either a constraint or a carrier, or neither while it waits for its bodies.
void WorldImpl::removeConstraint(JointRec& jr) {
    if (jr.carrier) {
        unfold(jr);
        return;
    }
    if (!jr.constraint) return;
    // Hinges folded into this one are built afresh at the next sync (the first of them becomes
    // the carrier of the others).
    for (JointRec* f : jr.folded) {
        f->carrier = nullptr;
        f->a = f->b = nullptr;
        f->dirty = true;
    }
    jr.folded.clear();
    world.removeConstraint(jr.constraint);
    delete jr.constraint;
    jr.constraint = nullptr;
    if (jr.a) eraseValue(jr.a->joints, &jr);
    if (jr.b) eraseValue(jr.b->joints, &jr);
    jr.a = jr.b = nullptr;
    jr.dirty = true;
}

// Needs jr.carrier set. There is no constraint to delete and no entry in the bodies' joint lists
// to erase, since a folded record has neither; the carrier is refitted to the pins that remain.
void WorldImpl::unfold(JointRec& jr) {
    JointRec& c = *jr.carrier;
    eraseValue(c.folded, &jr);
    jr.carrier = nullptr;
    jr.a = jr.b = nullptr;
    jr.dirty = true;
    fitCarrier(c);
}

// Looks for a built hinge whose constraint can also serve jr. Only owners of a constraint enter a
// body's joint list, so the result is never itself a folded record. Null means that jr needs a
// constraint of its own.
JointRec* WorldImpl::coaxialCarrier(const JointRec& jr, const BodyRec* a, const BodyRec* b,
                                    const btTransform& frameA) const {
    const Joint& j = *jr.j;
    if (!jr.hinge || !b || !j.autoConfigureConnectedAnchor) return nullptr;
    const btVector3 axis = frameA.getBasis().getColumn(2);
    for (JointRec* p : a->joints) {
        // The list also holds joints in which this body is the second one; those are passed over,
        // because their angle runs the other way round.
        if (!p->hinge || !p->constraint || p->a != a || p->b != b) continue;
        // One constraint has a single collision flag and a single iteration count, so hinges that
        // differ in these cannot share it.
        if (p->builtCollision != j.enableCollision || p->builtIterations != j.solverIterations) continue;
        const btVector3 pAxis = p->frameA.getBasis().getColumn(2);
        // Both columns are unit vectors, so this admits a tilt of about a quarter of a degree.
        if (axis.dot(pAxis) < 0.99999f) continue;  // the same direction too: their angles agree
        // Take away the part of the offset that runs along the axis and keep the sideways rest:
        // pins 0.4 apart along the axis pass, pins 0.01 apart across it do not.
        const btVector3 off = frameA.getOrigin() - p->frameA.getOrigin();
        if ((off - pAxis * off.dot(pAxis)).length() > 0.005f) continue;  // not on the carrier's axis
        // Folding must not leave the pair without any angle both allow.
        const btScalar now = hingeAngle(*p);
        // The limits of jr count from the pose at which it joins, where its own angle is zero, so
        // they are shifted by the carrier's present angle. With the carrier at 0.2 rad, limits of
        // -0.1 and 0.1 become 0.1 and 0.3; carrier limits of -0.25 and 0.25 then leave 0.1 to
        // 0.25.
        if (jr.hinge->useLimits) {
            btScalar lo = jr.hinge->minLimit * kDeg2Rad + now, hi = jr.hinge->maxLimit * kDeg2Rad + now;
            if (p->hinge->useLimits) {
                lo = std::max(lo, btScalar(p->hinge->minLimit * kDeg2Rad));
                hi = std::min(hi, btScalar(p->hinge->maxLimit * kDeg2Rad));
            }
            if (lo > hi) continue;
        }
        return p;
    }
    return nullptr;
}

// Sets the range that the carrier's limits and those of its folded hinges have in common, in the
// carrier's angle. A hinge with nothing folded into it just gets its own limits.
void WorldImpl::applyHingeLimits(JointRec& c) {
    auto* h = static_cast<btHingeConstraint*>(c.constraint);
    bool any = c.hinge->useLimits;
    btScalar lo = c.hinge->minLimit * kDeg2Rad, hi = c.hinge->maxLimit * kDeg2Rad;
    // Start unbounded, so that the first folded hinge with limits sets the range by itself.
    if (!any) lo = -SIMD_INFINITY, hi = SIMD_INFINITY;
    for (const JointRec* f : c.folded) {
        if (!f->hinge->useLimits) continue;
        any = true;
        // The carrier's angle is the folded hinge's angle plus foldOffset, the carrier's angle at
        // the moment of folding.
        lo = std::max(lo, btScalar(f->hinge->minLimit * kDeg2Rad + f->foldOffset));
        hi = std::min(hi, btScalar(f->hinge->maxLimit * kDeg2Rad + f->foldOffset));
    }
    if (!any) {
        // Bullet takes a lower limit above the upper one as no limit at all.
        h->setLimit(1, -1);
        return;
    }
    // Passing the crossed pair on would free the hinge instead of holding it: 0.3 and 0.1 become
    // 0.2 and 0.2.
    if (lo > hi) lo = hi = (lo + hi) / 2;  // limits changed since folding: hold the middle
    h->setLimit(lo, hi);
}

// Works from the frames stored in the records, not from those now in the constraint, so repeated
// folding and unfolding builds up no drift. With no folded hinges left it gives the carrier its
// own frames back.
void WorldImpl::fitCarrier(JointRec& c) {
    if (!c.constraint) return;
    // One pivot midway between the pins on the body's axis, and on the connected body midway
    // between the places the pins joined, its axis through them: each pin's error is then only
    // how far the pins' spacing differs between the two bodies, and no pin carries the others'.
    const btVector3 zA = c.frameA.getBasis().getColumn(2);
    btVector3 mA = c.frameA.getOrigin(), mB = c.frameB.getOrigin();
    for (const JointRec* f : c.folded) {
        mA += f->frameA.getOrigin();
        mB += f->frameB.getOrigin();
    }
    const btScalar n = btScalar(c.folded.size() + 1);
    mA /= n;
    mB /= n;
    // Sum the places on the connected body, taken from their middle and weighted by how far along
    // the axis each pin sits. For pins at -0.5 and 0.5 whose places lie at x 0 and 0.1, z -0.5 and
    // 0.5, the sum is x 0.05, z 0.5: the direction of the line through both places.
    btVector3 dirB = c.frameB.getOrigin() - mB;
    dirB *= (c.frameA.getOrigin() - mA).dot(zA);
    for (const JointRec* f : c.folded) dirB += (f->frameB.getOrigin() - mB) * (f->frameA.getOrigin() - mA).dot(zA);
    btMatrix3x3 basisB = c.frameB.getBasis();
    const btVector3 zB = basisB.getColumn(2);
    // The sum vanishes when the pins share one spot along the axis, and then gives no direction to
    // normalize. A direction more than about 8 degrees off the carrier's axis is not used either;
    // in both cases the basis stays as it was.
    if (dirB.length2() > 1e-12 && dirB.normalized().dot(zB) > 0.99) {
        // The smallest turn of the carrier's frame that lays its axis through the joined places.
        const btVector3 to = dirB.normalized();
        const btQuaternion turn = shortestArcQuat(zB, to);
        basisB = btMatrix3x3(turn) * basisB;
    }
    static_cast<btHingeConstraint*>(c.constraint)->setFrames(btTransform(c.frameA.getBasis(), mA), btTransform(basisB, mB));
    applyHingeLimits(c);
}

// The turn of the connected body about the hinge's axis, read from the record's own frames, so
// refitting the carrier does not shift it. The two frames coincide in direction when the joint is
// built, which makes that pose angle zero. The arctangent wraps at half a turn.
btScalar hingeAngle(const JointRec& jr) {
    if (!jr.joined() || !jr.hinge) return 0;
    const btTransform& ta = jr.a->body->getWorldTransform();
    // A joint to the world keeps frameB in world space, hence the identity here.
    const btTransform tb = jr.b ? jr.b->body->getWorldTransform() : btTransform::getIdentity();
    const btVector3 ref0 = ta.getBasis() * jr.frameA.getBasis().getColumn(0);
    const btVector3 ref1 = ta.getBasis() * jr.frameA.getBasis().getColumn(1);
    const btVector3 swing = tb.getBasis() * jr.frameB.getBasis().getColumn(1);
    return btAtan2(swing.dot(ref0), swing.dot(ref1));
}

// Frees the contact algorithm and manifold cached for the pair but leaves the pair in the cache,
// so the next collision pass decides about it afresh. Objects without a broadphase handle have no
// pair to clean.
void WorldImpl::cleanPair(btCollisionObject* a, btCollisionObject* b) {
    if (!a || !b || !a->getBroadphaseHandle() || !b->getBroadphaseHandle()) return;
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    if (btBroadphasePair* p = cache->findPair(a->getBroadphaseHandle(), b->getBroadphaseHandle()))
        cache->cleanOverlappingPair(*p, &dispatcher);
}

namespace {
// The settings a joint was built with, to see when it must be built again.
void noteBuilt(JointRec& jr) {
    const Joint& j = *jr.j;
    jr.builtConnected = j.connectedBody;
    jr.builtCollision = j.enableCollision;
    jr.builtAnchor = j.anchor;
    jr.builtConnectedAnchor = j.connectedAnchor;
    jr.builtAuto = j.autoConfigureConnectedAnchor;
    jr.builtAxis = jr.hinge ? jr.hinge->axis : Vec3(0);
    jr.builtIterations = j.solverIterations;
    jr.dirty = false;
}

// A rotation whose z column is the given direction, the axis a Bullet hinge turns about. x and y
// are any right-handed pair across it; a zero vector falls back to z.
btMatrix3x3 basisWithZ(const btVector3& zIn) {
    btVector3 z = zIn.length2() > 1e-12 ? zIn.normalized() : btVector3(0, 0, 1);
    btVector3 x, y;
    btPlaneSpace1(z, x, y);
    // The constructor takes rows, so the three vectors are laid in as columns.
    return btMatrix3x3(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
}
}  // namespace

// Finds the body the joint acts on. A body on the joint's own object wins; otherwise the one from
// ownerBody is remembered together with the joint's place on it. That place is measured once, when
// the owner is first found, and a failed search is tried again on the next call.
BodyRec* WorldImpl::jointBody(JointRec& jr) {
    const GameObject& o = jr.j->gameObject();
    auto it = bodyByObject.find(&o);
    if (it != bodyByObject.end()) {
        // buildConstraint reads owner to tell a joint on a part from one on the body itself, so it
        // must be cleared here.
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
        // The floor keeps a body flattened to nothing on some axis from causing a division by zero
        // below.
        const Vec3 bs = glm::max(glm::abs(bt.lossyScale()), Vec3(1e-6f));
        jr.ownerScale = jt.lossyScale() / bs * b->scale;
    }
    return jr.owner;
}

// Leaves the record with a constraint or a carrier, or untouched when a body is not ready;
// syncJoint then tries again on its next pass.
void WorldImpl::buildConstraint(JointRec& jr) {
    Joint& j = *jr.j;
    BodyRec* a = jointBody(jr);
    if (!a || !a->inWorld || a->kinematic) {
        // Only a missing body is worth a message, and once; a body that is kinematic or not yet in
        // the world is passed over in silence.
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
    // With an automatic connected anchor the two points coincide, so the joint holds the bodies as
    // they stand.
    btVector3 targetWorld = anchorWorld;
    if (!j.autoConfigureConnectedAnchor) {
        targetWorld = b ? b->originTransform() * toBt(b->scale * j.connectedAnchor) : toBt(j.connectedAnchor);
        if (jr.hinge) {
            // Snap the joined body into place: move it so the anchors meet.
            btTransform t = ra.getWorldTransform();
            // A pure shift, so the centre of mass moves by just as much as the anchor; the body's
            // rotation is kept.
            t.setOrigin(t.getOrigin() + (targetWorld - anchorWorld));
            ra.setWorldTransform(t);
            ra.setInterpolationWorldTransform(t);
            anchorWorld = targetWorld;
            btTransform o = a->originTransform();
            // Both poses take the new place, so interpolation does not sweep the body across the
            // jump.
            a->pos = a->prevPos = toTv(o.getOrigin());
        }
    }
    if (b && !b->kinematic) {
        // Take the connected body's motion so the join does not jerk.
        btRigidBody& rbB = *b->body;
        // The speed of the connected body at the anchor, its spin included, not that of its
        // centre.
        ra.setLinearVelocity(rbB.getVelocityInLocalPoint(anchorWorld - rbB.getCenterOfMassPosition()));
        ra.setAngularVelocity(rbB.getAngularVelocity());
    }

    // Read after the snap above, which may have moved the body.
    const btTransform comA = ra.getWorldTransform();
    const btTransform comB = b ? b->body->getWorldTransform() : btTransform::getIdentity();
    if (jr.hinge) {
        const Vec3 axisOwn = glm::length(jr.hinge->axis) > 1e-6f ? glm::normalize(jr.hinge->axis) : Vec3(1, 0, 0);
        btVector3 axisBody = toBt(part ? jr.ownerRot * axisOwn : axisOwn);
        // Bullet's body frames start at the centre of mass, so the anchor is taken from there: an
        // anchor at x 1 with the centre at x 0.2 gives 0.8.
        btTransform frameA(basisWithZ(axisBody), toBt(anchorBody - a->com));
        // The same world frame seen from the other body, which makes the present pose the zero
        // that the limits count from.
        btTransform frameB = comB.inverse() * comA * frameA;
        if (!j.autoConfigureConnectedAnchor) frameB.setOrigin(comB.inverse() * targetWorld);
        if (JointRec* c = coaxialCarrier(jr, a, b, frameA)) {
            // The frames and the offset must be in place before fitCarrier reads them. A carrier
            // is only found for a non-null b, which the wake-up below relies on.
            jr.frameA = frameA;
            jr.frameB = frameB;
            jr.foldOffset = float(hingeAngle(*c));
            jr.carrier = c;
            c->folded.push_back(&jr);
            jr.a = a;
            jr.b = b;
            jr.feedback = btJointFeedback();
            noteBuilt(jr);
            fitCarrier(*c);
            ra.activate(true);
            b->body->activate(true);
            return;
        }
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
        // The spring's distance band is measured from this length, the gap between the anchors at
        // the time of building.
        jr.rest = float((targetWorld - anchorWorld).length());
        btRigidBody& fixedB = b ? *b->body : btTypedConstraint::getFixedBody();
        auto* s = new btGeneric6DofSpring2Constraint(ra, fixedB, frameA, frameB);
        s->setLinearLowerLimit(btVector3(1, 1, 1));   // lower above upper: free
        s->setLinearUpperLimit(btVector3(-1, -1, -1));
        s->setAngularLowerLimit(btVector3(1, 1, 1));
        s->setAngularUpperLimit(btVector3(-1, -1, -1));
        // Only the three linear axes get springs; the angular ones stay free and unsprung.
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
    // Minus one leaves the joint with the solver's own iteration count.
    jr.constraint->setOverrideNumSolverIterations(j.solverIterations > 0 ? j.solverIterations : -1);
    jr.feedback = btJointFeedback();
    // Bullet writes into the record during the solve, so the record must stay where it is for as
    // long as the constraint lives.
    jr.constraint->setJointFeedback(&jr.feedback);
    jr.constraint->enableFeedback(true);
    world.addConstraint(jr.constraint, !j.enableCollision);
    if (b && !j.enableCollision) cleanPair(a->body, b->body);
    jr.a = a;
    jr.b = b;
    // coaxialCarrier searches these lists, and ray queries use them to skip bodies joined to the
    // one that asks.
    a->joints.push_back(&jr);
    if (b) b->joints.push_back(&jr);
    noteBuilt(jr);
    ra.activate(true);
    if (b) b->body->activate(true);
}

// Runs once for each joint in the sync pass. Limits, stiffness, damping and distances are read
// afresh here and need no rebuild.
void WorldImpl::syncJoint(JointRec& jr) {
    Joint& j = *jr.j;
    if (jr.carrier) {
        BodyRec* a = jointBody(jr);
        // A changed collision flag also counts as stale here, since a folded hinge cannot change
        // the shared constraint for itself; it leaves and is built again below.
        bool stale = a != jr.a || j.connectedBody != jr.builtConnected || j.anchor != jr.builtAnchor ||
                     j.connectedAnchor != jr.builtConnectedAnchor || j.autoConfigureConnectedAnchor != jr.builtAuto ||
                     jr.hinge->axis != jr.builtAxis || (jr.b && !jr.b->inWorld) ||
                     j.solverIterations != jr.builtIterations || j.enableCollision != jr.builtCollision;
        if (!stale) return;  // its carrier holds it, with its limits
        unfold(jr);
    }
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
        // Either a body is not ready or the hinge was folded into a carrier, which applies its
        // limits.
        if (!jr.constraint) return;
    }
    if (jr.carrier) return;
    if (jr.hinge) {
        applyHingeLimits(jr);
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
        // Equilibrium points are given per axis of frame A, so the offset is turned into that
        // frame.
        btVector3 off = wa.getBasis().transpose() * (wb.getOrigin() - wa.getOrigin());
        float d = float(off.length());
        float lo = std::max(0.f, jr.rest + jr.spring->minDistance);
        float hi = std::max(lo, jr.rest + jr.spring->maxDistance);
        // With the anchors on the same spot there is no direction to push in, so the equilibrium
        // stays at zero.
        btVector3 dir = d > 1e-6f ? off / d : btVector3(0, 0, 0);
        // With rest 1, minDistance 0 and maxDistance 0.5 the band is 1 to 1.5: at distance 1.2 the
        // target is 1.2 and the spring exerts no pull, at 2 it is 1.5 and the spring is stretched
        // by 0.5.
        float target = std::clamp(d, lo, hi);
        btVector3 eq = dir * target;
        for (int i = 0; i < 3; ++i) s->setEquilibriumPoint(i, eq[i]);
    }
}

}  // namespace tv::detail
