// The wheel sets: raycast suspension, torque-driven wheel spin and a friction solve on the body's
// predicted velocity, run in the world's pre-tick so the step integrates what the wheels did.
#include <algorithm>
#include <cmath>

#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/Internal.h"

namespace tv::detail {

namespace {

constexpr int kFrictionPasses = 8;
constexpr float kMaxSpin = 400;  // rad/s; an unloaded wheel under torque stops speeding up here

// Skips the own body, anything without contact response (triggers) and bodies joined to it.
struct WheelRay : btCollisionWorld::ClosestRayResultCallback {
    const BodyRec* self;
    int child = -1;
    WheelRay(const btVector3& from, const btVector3& to, const BodyRec* b) : ClosestRayResultCallback(from, to), self(b) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o == self->body) return false;
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        for (const JointRec* j : self->joints) {
            if (j->a && j->a->body == o) return false;
            if (j->b && j->b->body == o) return false;
        }
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorld);
    }
};

// v* = v + (forces incl. gravity + last step's joint forces) / m * dt, and the same for spin.
void initSolverBody(SolverBody& s, btRigidBody* rb, const btVector3& extraForce, const btVector3& extraTorque,
                    btScalar dt) {
    s.rb = rb;
    s.invMass = rb->getInvMass();
    s.invI = rb->getInvInertiaTensorWorld();
    s.com = rb->getCenterOfMassPosition();
    s.linFactor = rb->getLinearFactor();
    s.angFactor = rb->getAngularFactor();
    s.v = rb->getLinearVelocity() + (rb->getTotalForce() + extraForce) * s.invMass * s.linFactor * dt;
    s.w = rb->getAngularVelocity() + (s.invI * (rb->getTotalTorque() + extraTorque)) * s.angFactor * dt;
    s.dv = s.dw = btVector3(0, 0, 0);
}

float sign(float x) { return x > 0 ? 1.f : (x < 0 ? -1.f : 0.f); }

}  // namespace

void WorldImpl::stepWheels(BodyRec& b, btScalar dt) {
    btRigidBody* rb = b.body;
    if (!rb->isActive()) {
        // A sleeping vehicle wakes when someone asks something new of its wheels.
        bool wake = false;
        for (WheelRec* w : b.wheels) {
            const WheelCollider& wc = *w->w;
            if (wc.motorTorque != 0 || wc.brakeTorque != w->lastBrake || wc.steerAngle != w->lastSteer) wake = true;
        }
        if (!wake) return;
        rb->activate(true);
    }

    std::vector<SolverBody>& sb = solverScratch;
    sb.clear();
    sb.emplace_back();
    initSolverBody(sb[0], rb, b.jointForce, b.jointTorque, dt);

    const btTransform T = b.originTransform();
    const btMatrix3x3& R = T.getBasis();
    const btVector3 up = R.getColumn(1), right = R.getColumn(0), forward = R.getColumn(2);
    const float g = std::max(glm::length(gravity), 0.1f);
    const float wheelCount = float(b.wheels.size());
    const float cornerMass = b.mass / wheelCount;

    // 1-3: rays, suspension and spin.
    for (WheelRec* wp : b.wheels) {
        WheelRec& w = *wp;
        const WheelCollider& wc = *w.w;
        const float r = std::max(wc.radius, 0.01f);
        const float rest = std::max(wc.suspensionDistance, 0.f);
        const float travel = std::max(wc.suspensionTravel, 0.f);
        w.inertia = std::max(0.5f * wc.mass * r * r, 1e-3f);
        w.k = wc.spring > 0 ? wc.spring : cornerMass * g / 0.075f;
        w.c = wc.damper > 0 ? wc.damper : 2 * 0.6f * std::sqrt(w.k * cornerMass);
        w.cr = wc.reboundDamper > 0 ? wc.reboundDamper : w.c;

        const btVector3 hard = T * toBt(w.centerLocal) + up * rest;
        const float rayLen = rest + travel + 2 * r;
        const btVector3 from = hard + up * r;
        const btVector3 to = from - up * rayLen;
        WheelRay ray(from, to, &b);
        world.rayTest(from, to, ray);

        w.ground = -1;
        w.groundVel = btVector3(0, 0, 0);
        w.loadImpulse = 0;
        w.lf = w.ls = 0;
        w.grounded = ray.hasHit();
        float load = 0;
        if (w.grounded) {
            const float dist = float(ray.m_closestHitFraction) * rayLen - r;  // from the hard point
            float x = rest + r - dist;
            const bool bottomed = x > rest + travel;
            if (bottomed) x = rest + travel;
            w.length = rest - x;
            w.p = ray.m_hitPointWorld;
            w.n = ray.m_hitNormalWorld.length2() > 1e-12 ? ray.m_hitNormalWorld.normalized() : up;
            w.hit.collider = colliderOf(ray.m_collisionObject, ray.child);

            // What the wheel stands on: a dynamic body takes the opposite impulses.
            const btRigidBody* gb = btRigidBody::upcast(ray.m_collisionObject);
            if (gb && gb->getInvMass() > 0) {
                for (size_t i = 1; i < sb.size(); ++i)
                    if (sb[i].rb == gb) w.ground = int(i);
                if (w.ground < 0) {
                    auto* g2 = const_cast<btRigidBody*>(gb);
                    g2->activate(true);
                    const BodyRec* gr = g2->getUserIndex() == kKindBody ? static_cast<const BodyRec*>(g2->getUserPointer()) : nullptr;
                    sb.emplace_back();
                    initSolverBody(sb.back(), g2, gr ? gr->jointForce : btVector3(0, 0, 0),
                                   gr ? gr->jointTorque : btVector3(0, 0, 0), dt);
                    w.ground = int(sb.size() - 1);
                }
            } else if (gb) {
                w.groundVel = gb->getVelocityInLocalPoint(w.p - gb->getCenterOfMassPosition());
            }
            auto groundAt = [&](const btVector3& p) {
                return w.ground >= 0 ? sb[size_t(w.ground)].velocityAt(p) : w.groundVel;
            };
            auto groundK = [&](const btVector3& p, const btVector3& d) {
                return w.ground >= 0 ? sb[size_t(w.ground)].denominator(p, d) : btScalar(0);
            };
            auto push = [&](const btVector3& j) {
                sb[0].applyImpulse(j, w.p);
                if (w.ground >= 0) sb[size_t(w.ground)].applyImpulse(-j, w.p);
            };

            // 2. Suspension: a spring with separate compression and rebound damping, along the
            // ground normal at the contact.
            const btScalar vn = (sb[0].velocityAt(w.p) - groundAt(w.p)).dot(w.n);
            if (x > 0) load = std::max(0.f, w.k * x - float(vn < 0 ? w.c : w.cr) * float(vn));
            btScalar jn = load * dt;
            push(w.n * jn);
            if (bottomed) {
                // One-sided bump stop: no further compression this step.
                const btScalar vn2 = (sb[0].velocityAt(w.p) - groundAt(w.p)).dot(w.n);
                if (vn2 < 0) {
                    const btScalar kn = sb[0].denominator(w.p, w.n) + groundK(w.p, w.n);
                    const btScalar jb = -vn2 / kn;
                    push(w.n * jb);
                    jn += jb;
                }
            }
            w.loadImpulse = float(jn);

            // Rolling and axle directions on the ground; steering turns the axle about the body's up.
            const float steer = wc.steerAngle * kDeg2Rad;
            btVector3 axle = right * std::cos(steer) - forward * std::sin(steer);
            btVector3 s = axle - w.n * axle.dot(w.n);
            s = s.length2() > 1e-12 ? s.normalized() : right;
            w.s = s;
            w.f = s.cross(w.n);
            w.Kf = float(sb[0].denominator(w.p, w.f) + groundK(w.p, w.f));
            w.Ks = float(sb[0].denominator(w.p, w.s) + groundK(w.p, w.s));
            const btVector3 rel = sb[0].velocityAt(w.p) - groundAt(w.p);
            w.slipF = w.omega * r - float(rel.dot(w.f));
            w.slipS = float(rel.dot(w.s));
        } else {
            w.length = rest + travel;
            w.hit.collider = nullptr;
        }

        // 3. Spin is state: motor torque turns it, brake (and rolling resistance) hold it.
        w.omega += wc.motorTorque * float(dt) / w.inertia;
        const float hold = std::max(wc.brakeTorque, 0.f) + wc.rollingResistance * (w.loadImpulse / float(dt)) * r;
        const float stopTorque = std::abs(w.omega) * w.inertia / float(dt);
        if (hold >= stopTorque) {
            w.locked = true;
            w.brakeLimit = (hold - stopTorque) * float(dt) / r;
            w.omega = 0;
        } else {
            w.locked = false;
            w.omega -= sign(w.omega) * hold * float(dt) / w.inertia;
        }
    }

    // 5. Friction: Gauss-Seidel over the wheels with accumulated impulses, clamped to each
    // wheel's friction circle.
    for (int pass = 0; pass < kFrictionPasses; ++pass) {
        for (WheelRec* wp : b.wheels) {
            WheelRec& w = *wp;
            if (!w.grounded || w.loadImpulse <= 0) continue;
            const WheelCollider& wc = *w.w;
            const float r = std::max(wc.radius, 0.01f);
            const btVector3 ground = w.ground >= 0 ? sb[size_t(w.ground)].velocityAt(w.p) : w.groundVel;
            const btVector3 rel = sb[0].velocityAt(w.p) - ground;
            const float u = float(rel.dot(w.f));
            const float vs = float(rel.dot(w.s));
            float ls = w.ls - vs / w.Ks;
            float lf;
            if (w.locked) lf = std::clamp(w.lf - u / w.Kf, -w.brakeLimit, w.brakeLimit);
            else lf = w.lf - (u - w.omega * r) / (w.Kf + r * r / w.inertia);
            const float limit = std::max(wc.friction, 0.f) * w.loadImpulse;
            const float mag = std::sqrt(lf * lf + ls * ls);
            if (mag > limit) {
                const float k = mag > 0 ? limit / mag : 0;
                lf *= k;
                ls *= k;
            }
            const float dlf = lf - w.lf, dls = ls - w.ls;
            const btVector3 j = w.f * dlf + w.s * dls;
            sb[0].applyImpulse(j, w.p);
            if (w.ground >= 0) sb[size_t(w.ground)].applyImpulse(-j, w.p);
            if (!w.locked) w.omega -= dlf * r / w.inertia;
            w.lf = lf;
            w.ls = ls;
        }
    }

    // 6. Outputs.
    for (WheelRec* wp : b.wheels) {
        WheelRec& w = *wp;
        const WheelCollider& wc = *w.w;
        const float r = std::max(wc.radius, 0.01f);
        if (w.grounded && w.locked && w.loadImpulse > 0) {
            // A brake that could not hold the ground is slipping: the wheel turns with the ground
            // rather than skidding (a free wheel on a slope, a towed trolley).
            const float limit = std::max(wc.friction, 0.f) * w.loadImpulse;
            const bool brakeBound = std::abs(w.lf) >= w.brakeLimit * 0.9999f - 1e-7f;
            const bool circleBound = std::sqrt(w.lf * w.lf + w.ls * w.ls) >= limit * 0.9999f;
            if (brakeBound && !circleBound) {
                const btVector3 ground = w.ground >= 0 ? sb[size_t(w.ground)].velocityAt(w.p) : w.groundVel;
                w.omega = float((sb[0].velocityAt(w.p) - ground).dot(w.f)) / r;
                w.locked = false;
            }
        }
        w.omega = std::clamp(w.omega, -kMaxSpin, kMaxSpin);
        w.angle = std::fmod(w.angle + w.omega * float(dt), 6.2831853f);
        if (w.angle < 0) w.angle += 6.2831853f;
        if (w.grounded) {
            w.hit.point = toTv(w.p);
            w.hit.normal = toTv(w.n);
            w.hit.forwardDir = toTv(w.f);
            w.hit.sidewaysDir = toTv(w.s);
            w.hit.force = w.loadImpulse / float(dt);
            w.hit.contactForce = toTv((w.n * w.loadImpulse + w.f * w.lf + w.s * w.ls) / dt);
            w.hit.forwardSlip = w.slipF;
            w.hit.sidewaysSlip = w.slipS;
        }
        w.lastBrake = wc.brakeTorque;
        w.lastSteer = wc.steerAngle;
    }

    for (SolverBody& s : sb) {
        if (s.dv.isZero() && s.dw.isZero()) continue;
        s.rb->setLinearVelocity(s.rb->getLinearVelocity() + s.dv);
        s.rb->setAngularVelocity(s.rb->getAngularVelocity() + s.dw);
    }
}

}  // namespace tv::detail
