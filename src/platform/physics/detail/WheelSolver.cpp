// The wheel sets: raycast suspension, torque-driven wheel spin and a friction solve on the body's
// predicted velocity, run in the world's pre-tick so the step integrates what the wheels did.
#include <algorithm>
#include <cmath>
#include <cstdint>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/Internal.h"

namespace tv::detail {

namespace {

constexpr int kFrictionPasses = 8;
constexpr size_t kLaneWheels = 8;  // a vehicle with more wheels is solved alone
constexpr float kMaxSpin = 400;  // rad/s; an unloaded wheel under torque stops speeding up here

// A wheel's radius and its suspension's rest length and travel, as both the ray and the spring read them.
struct WheelReach {
    float radius, rest, travel;
};
WheelReach reachOf(const WheelCollider& wc) {
    return {std::max(wc.radius, 0.01f), std::max(wc.suspensionDistance, 0.f), std::max(wc.suspensionTravel, 0.f)};
}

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

// Spin after a step of the wheel alone: I*omega0 less the ground's angular impulse, then the brake
// takes up to `hold` of what is left, stopping the wheel if it can.
float freeSpin(float omega0, float groundImpulse, float inertia, float hold) {
    const float a = inertia * omega0 - groundImpulse;
    if (std::abs(a) <= hold) return 0;
    return (a - sign(a) * hold) / inertia;
}

// 5. Friction, one wheel's visit of a Gauss-Seidel pass: it solves its own wheel exactly against
// the body as the other wheels left it: held by the brake, rolling with the brake slipping, or
// skidding on the friction circle.
void frictionVisit(std::vector<SolverBody>& sb, WheelRec& w) {
    if (!w.grounded || w.loadImpulse <= 0) return;
    const WheelCollider& wc = *w.w;
    const float r = std::max(wc.radius, 0.01f);
    const float I = w.inertia;
    const btVector3 ground = w.ground >= 0 ? sb[size_t(w.ground)].velocityAt(w.p) : w.groundVel;
    const btVector3 rel = sb[0].velocityAt(w.p) - ground;
    const float uEx = float(rel.dot(w.f)) - w.Kf * w.lf;  // without this wheel's own push
    const float vs = float(rel.dot(w.s));
    float ls = w.ls - vs / w.Ks;
    float lf, spin;
    const float held = -uEx / w.Kf;
    const float brakeNeeded = I * w.omega0 - r * held;
    if (std::abs(brakeNeeded) <= w.holdImpulse) {
        lf = held;
        spin = 0;
    } else {
        const float brake = sign(brakeNeeded) * w.holdImpulse;
        lf = (r * w.omega0 - r * brake / I - uEx) / (w.Kf + r * r / I);
        spin = w.omega0 - (r * lf + brake) / I;
    }
    const float limit = std::max(wc.friction, 0.f) * w.loadImpulse;
    const float mag = std::sqrt(lf * lf + ls * ls);
    if (mag > limit) {
        const float k = mag > 0 ? limit / mag : 0;
        lf *= k;
        ls *= k;
        spin = freeSpin(w.omega0, r * lf, I, w.holdImpulse);  // skidding
    }
    const float dlf = lf - w.lf, dls = ls - w.ls;
    const btVector3 j = w.f * dlf + w.s * dls;
    sb[0].applyImpulse(j, w.p);
    if (w.ground >= 0) sb[size_t(w.ground)].applyImpulse(-j, w.p);
    w.omega = spin;
    w.lf = lf;
    w.ls = ls;
}


// ---- four vehicles' friction at once --------------------------------------------------------
// The same sums as frictionVisit, one vehicle in each of four lanes: every lane adds, multiplies,
// divides and takes roots of the same figures in the same order, so each ends where it would
// alone, to the bit. Both sides of each choice are worked out and the lane's own is kept.
using F4 = float __attribute__((vector_size(16)));
using I4 = int32_t __attribute__((vector_size(16)));

F4 splat(float x) { return F4{x, x, x, x}; }
F4 pick(I4 m, F4 a, F4 b) { return (F4)(((I4)a & m) | ((I4)b & ~m)); }
F4 absF(F4 x) { return (F4)((I4)x & I4{0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff}); }
F4 signF(F4 x) { return pick(x > splat(0), splat(1), pick(x < splat(0), splat(-1), splat(0))); }
F4 sqrtF(F4 x) {
#if defined(__SSE__)
    return (F4)_mm_sqrt_ps((__m128)x);
#else
    return F4{std::sqrt(x[0]), std::sqrt(x[1]), std::sqrt(x[2]), std::sqrt(x[3])};
#endif
}
F4 freeSpinF(F4 omega0, F4 groundImpulse, F4 inertia, F4 hold) {
    const F4 a = inertia * omega0 - groundImpulse;
    return pick(absF(a) <= hold, splat(0), (a - signF(a) * hold) / inertia);
}

struct LaneWheel {
    F4 px, py, pz;  // contact less the body's centre of mass
    F4 fx, fy, fz, sx, sy, sz, gx, gy, gz;
    F4 Kf, Ks, I, r, omega0, hold, limit;
    F4 lf, ls, omega;
    I4 on;
};
struct LaneBodies {
    F4 vx, vy, vz, wx, wy, wz, dvx, dvy, dvz, dwx, dwy, dwz;
    F4 invMass, lx, ly, lz, ax, ay, az;
    F4 m[3][3];
    LaneWheel wheel[kLaneWheels];
};

void loadLanes(LaneBodies& L, BodyRec* const* bodies, std::vector<SolverBody>* const* sbs, size_t lanes, size_t most) {
    L = LaneBodies{};
    for (size_t l = 0; l < lanes; ++l) {
        const SolverBody& s = (*sbs[l])[0];
        L.vx[l] = s.v.x(), L.vy[l] = s.v.y(), L.vz[l] = s.v.z();
        L.wx[l] = s.w.x(), L.wy[l] = s.w.y(), L.wz[l] = s.w.z();
        L.dvx[l] = s.dv.x(), L.dvy[l] = s.dv.y(), L.dvz[l] = s.dv.z();
        L.dwx[l] = s.dw.x(), L.dwy[l] = s.dw.y(), L.dwz[l] = s.dw.z();
        L.invMass[l] = s.invMass;
        L.lx[l] = s.linFactor.x(), L.ly[l] = s.linFactor.y(), L.lz[l] = s.linFactor.z();
        L.ax[l] = s.angFactor.x(), L.ay[l] = s.angFactor.y(), L.az[l] = s.angFactor.z();
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) L.m[i][j][l] = s.invI[i][j];
        const std::vector<WheelRec*>& wheels = bodies[l]->wheels;
        for (size_t k = 0; k < most; ++k) {
            LaneWheel& d = L.wheel[k];
            // Lanes without this wheel, or whose wheel has no load, keep harmless figures.
            d.Kf[l] = d.Ks[l] = d.I[l] = 1;
            if (k >= wheels.size()) continue;
            const WheelRec& w = *wheels[k];
            d.lf[l] = w.lf, d.ls[l] = w.ls, d.omega[l] = w.omega;
            if (!w.grounded || w.loadImpulse <= 0) continue;
            const btVector3 rp = w.p - s.com;
            d.px[l] = rp.x(), d.py[l] = rp.y(), d.pz[l] = rp.z();
            d.fx[l] = w.f.x(), d.fy[l] = w.f.y(), d.fz[l] = w.f.z();
            d.sx[l] = w.s.x(), d.sy[l] = w.s.y(), d.sz[l] = w.s.z();
            d.gx[l] = w.groundVel.x(), d.gy[l] = w.groundVel.y(), d.gz[l] = w.groundVel.z();
            d.Kf[l] = w.Kf, d.Ks[l] = w.Ks, d.I[l] = w.inertia;
            d.r[l] = std::max(w.w->radius, 0.01f);
            d.omega0[l] = w.omega0, d.hold[l] = w.holdImpulse;
            d.limit[l] = std::max(w.w->friction, 0.f) * w.loadImpulse;
            d.on[l] = -1;
        }
    }
}

void storeLanes(const LaneBodies& L, BodyRec* const* bodies, std::vector<SolverBody>* const* sbs, size_t lanes, size_t most) {
    for (size_t l = 0; l < lanes; ++l) {
        SolverBody& s = (*sbs[l])[0];
        s.v = btVector3(L.vx[l], L.vy[l], L.vz[l]);
        s.w = btVector3(L.wx[l], L.wy[l], L.wz[l]);
        s.dv = btVector3(L.dvx[l], L.dvy[l], L.dvz[l]);
        s.dw = btVector3(L.dwx[l], L.dwy[l], L.dwz[l]);
        const std::vector<WheelRec*>& wheels = bodies[l]->wheels;
        for (size_t k = 0; k < most && k < wheels.size(); ++k) {
            WheelRec& w = *wheels[k];
            w.lf = L.wheel[k].lf[l], w.ls = L.wheel[k].ls[l], w.omega = L.wheel[k].omega[l];
        }
    }
}

// frictionVisit for a wheel slot of all lanes; the comments there hold.
void frictionVisitLanes(LaneBodies& L, LaneWheel& d) {
    const I4 on = d.on;
    // rel = v + w x rp - ground
    const F4 rx = (L.vx + (L.wy * d.pz - L.wz * d.py)) - d.gx;
    const F4 ry = (L.vy + (L.wz * d.px - L.wx * d.pz)) - d.gy;
    const F4 rz = (L.vz + (L.wx * d.py - L.wy * d.px)) - d.gz;
    const F4 uEx = (rx * d.fx + ry * d.fy + rz * d.fz) - d.Kf * d.lf;
    const F4 vs = rx * d.sx + ry * d.sy + rz * d.sz;
    F4 ls = d.ls - vs / d.Ks;
    const F4 held = -uEx / d.Kf;
    const F4 brakeNeeded = d.I * d.omega0 - d.r * held;
    const I4 isHeld = absF(brakeNeeded) <= d.hold;
    const F4 brake = signF(brakeNeeded) * d.hold;
    const F4 lfRoll = (d.r * d.omega0 - d.r * brake / d.I - uEx) / (d.Kf + d.r * d.r / d.I);
    const F4 spinRoll = d.omega0 - (d.r * lfRoll + brake) / d.I;
    F4 lf = pick(isHeld, held, lfRoll);
    F4 spin = pick(isHeld, splat(0), spinRoll);
    const F4 mag = sqrtF(lf * lf + ls * ls);
    const I4 skid = mag > d.limit;
    const F4 k = pick(mag > splat(0), d.limit / mag, splat(0));
    const F4 lfSkid = lf * k, lsSkid = ls * k;
    const F4 spinSkid = freeSpinF(d.omega0, d.r * lfSkid, d.I, d.hold);
    lf = pick(skid, lfSkid, lf);
    ls = pick(skid, lsSkid, ls);
    spin = pick(skid, spinSkid, spin);
    const F4 dlf = lf - d.lf, dls = ls - d.ls;
    const F4 jx = d.fx * dlf + d.sx * dls, jy = d.fy * dlf + d.sy * dls, jz = d.fz * dlf + d.sz * dls;
    // applyImpulse(j, p)
    const F4 linx = jx * L.invMass * L.lx, liny = jy * L.invMass * L.ly, linz = jz * L.invMass * L.lz;
    const F4 cx = d.py * jz - d.pz * jy, cy = d.pz * jx - d.px * jz, cz = d.px * jy - d.py * jx;
    const F4 angx = (L.m[0][0] * cx + L.m[0][1] * cy + L.m[0][2] * cz) * L.ax;
    const F4 angy = (L.m[1][0] * cx + L.m[1][1] * cy + L.m[1][2] * cz) * L.ay;
    const F4 angz = (L.m[2][0] * cx + L.m[2][1] * cy + L.m[2][2] * cz) * L.az;
    L.dvx = pick(on, L.dvx + linx, L.dvx), L.dvy = pick(on, L.dvy + liny, L.dvy), L.dvz = pick(on, L.dvz + linz, L.dvz);
    L.dwx = pick(on, L.dwx + angx, L.dwx), L.dwy = pick(on, L.dwy + angy, L.dwy), L.dwz = pick(on, L.dwz + angz, L.dwz);
    L.vx = pick(on, L.vx + linx, L.vx), L.vy = pick(on, L.vy + liny, L.vy), L.vz = pick(on, L.vz + linz, L.vz);
    L.wx = pick(on, L.wx + angx, L.wx), L.wy = pick(on, L.wy + angy, L.wy), L.wz = pick(on, L.wz + angz, L.wz);
    d.omega = pick(on, spin, d.omega);
    d.lf = pick(on, lf, d.lf);
    d.ls = pick(on, ls, d.ls);
}

}  // namespace

bool WorldImpl::wheelsAwake(BodyRec& b) {
    btRigidBody* rb = b.body;
    if (!rb->isActive()) {
        // A sleeping vehicle wakes when someone asks something new of its wheels.
        bool wake = false;
        for (WheelRec* w : b.wheels) {
            const WheelCollider& wc = *w->w;
            if (wc.motorTorque != 0 || wc.brakeTorque != w->lastBrake || wc.steerAngle != w->lastSteer) wake = true;
        }
        if (!wake) return false;
        rb->activate(true);
    }
    return true;
}

// The rays read only poses, which the wheel solve leaves alone (it changes velocities), so they
// may be cast before the bodies ahead have been solved. True when every wheel is on the ground
// that takes no impulse (static, kinematic, or nothing).
bool WorldImpl::castWheelRays(BodyRec& b) {
    const btTransform T = b.originTransform();
    const btVector3 up = T.getBasis().getColumn(1);
    btVector3 lo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), hi = -lo;
    for (WheelRec* wp : b.wheels) {
        WheelRec& w = *wp;
        const auto [r, rest, travel] = reachOf(*w.w);
        const btVector3 hard = T * toBt(w.centerLocal) + up * rest;
        w.rayLen = rest + travel + 2 * r;
        w.rayFrom = hard + up * r;
        w.rayTo = w.rayFrom - up * w.rayLen;
        lo.setMin(w.rayFrom);
        lo.setMin(w.rayTo);
        hi.setMax(w.rayFrom);
        hi.setMax(w.rayTo);
    }
    RayQuery q;
    q.self = &b;
    q.fromInside = true;
    gatherRayLeaves(lo, hi, q);
    bool alone = true;
    for (WheelRec* wp : b.wheels) {
        WheelRec& w = *wp;
        w.ray = RayHit{};
        w.rayHit = castRayAmongLeaves(w.rayFrom, w.rayTo, q, w.ray);
        if (w.rayHit) {
            const btRigidBody* gb = btRigidBody::upcast(w.ray.object);
            if (gb && gb->getInvMass() > 0) alone = false;
        }
    }
    return alone;
}

void WorldImpl::prepareWheels(BodyRec& b, std::vector<SolverBody>& sb, btScalar dt) {
    btRigidBody* rb = b.body;
    sb.clear();
    sb.emplace_back();
    initSolverBody(sb[0], rb, b.jointForce, b.jointTorque, dt);

    const btTransform T = b.originTransform();
    const btMatrix3x3& R = T.getBasis();
    const btVector3 right = R.getColumn(0), forward = R.getColumn(2);
    const float g = std::max(glm::length(gravity), 0.1f);
    const float wheelCount = float(b.wheels.size());
    const float cornerMass = b.mass / wheelCount;

    // 2-3: suspension and spin on what the rays found.
    for (WheelRec* wp : b.wheels) {
        WheelRec& w = *wp;
        const WheelCollider& wc = *w.w;
        const auto [r, rest, travel] = reachOf(wc);
        w.inertia = std::max(0.5f * wc.mass * r * r, 1e-3f);
        w.k = wc.spring > 0 ? wc.spring : cornerMass * g / 0.075f;
        w.c = wc.damper > 0 ? wc.damper : 2 * 0.6f * std::sqrt(w.k * cornerMass);
        w.cr = wc.reboundDamper > 0 ? wc.reboundDamper : w.c;

        const float rayLen = w.rayLen;
        const RayHit& ray = w.ray;
        const bool hit = w.rayHit;

        w.ground = -1;
        w.groundVel = btVector3(0, 0, 0);
        w.groundNow = btVector3(0, 0, 0);
        w.loadImpulse = 0;
        w.lf = w.ls = 0;
        w.grounded = hit;
        float load = 0;
        if (w.grounded) {
            const float dist = float(ray.fraction) * rayLen - r;  // from the hard point
            float x = rest + r - dist;
            const bool bottomed = x > rest + travel;
            if (bottomed) x = rest + travel;
            w.length = rest - x;
            w.p = ray.point;
            w.n = ray.normal;
            w.hit.collider = colliderOf(ray.object, ray.child);

            // What the wheel stands on: a dynamic body takes the opposite impulses.
            const btRigidBody* gb = btRigidBody::upcast(ray.object);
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
                w.groundNow = gb->getVelocityInLocalPoint(w.p - gb->getCenterOfMassPosition());
            } else if (gb) {
                w.groundVel = w.groundNow = gb->getVelocityInLocalPoint(w.p - gb->getCenterOfMassPosition());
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
            // ground normal at the contact. The damper sees the velocity as it is, not as predicted.
            const btVector3 now = rb->getVelocityInLocalPoint(w.p - rb->getCenterOfMassPosition());
            const btScalar vn = (now - w.groundNow).dot(w.n);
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

        // 3. Spin is state: motor torque turns it; brake and rolling resistance hold it, up to
        // their torque (an angular impulse of holdTorque * dt per step).
        w.omega0 = w.omega + wc.motorTorque * float(dt) / w.inertia;
        w.holdImpulse = (std::max(wc.brakeTorque, 0.f) + wc.rollingResistance * (w.loadImpulse / float(dt)) * r) * float(dt);
        w.omega = freeSpin(w.omega0, 0, w.inertia, w.holdImpulse);
    }

}

void WorldImpl::solveFriction(BodyRec& b, std::vector<SolverBody>& sb) {
    for (int pass = 0; pass < kFrictionPasses; ++pass)
        for (WheelRec* wp : b.wheels) frictionVisit(sb, *wp);
}

void WorldImpl::finishWheels(BodyRec& b, std::vector<SolverBody>& sb, btScalar dt) {
    // 6. Outputs.
    for (WheelRec* wp : b.wheels) {
        WheelRec& w = *wp;
        const WheelCollider& wc = *w.w;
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

void WorldImpl::solveAlone(BodyRec& b, std::vector<SolverBody>& sb, btScalar dt) {
    prepareWheels(b, sb, dt);
    solveFriction(b, sb);
    finishWheels(b, sb, dt);
}

// Vehicles whose wheels push only on themselves do not meet in the solve, so up to eight of them
// are solved side by side, one in each lane (frictionVisitLanes): each body's passes and wheels go
// in the same order as alone, with the same figures to the bit.
void WorldImpl::stepAllWheels(btScalar dt) {
    size_t lanes = 0;
    auto flush = [&] {
        if (lanes == 0) return;
        if (lanes == 1) {  // alone, as a vehicle on something that moves
            solveAlone(*laneBodies[0], laneScratch[0], dt);
            lanes = 0;
            return;
        }
        size_t most = 0;
        std::array<std::vector<SolverBody>*, kWheelLanes> sbs{};
        for (size_t l = 0; l < lanes; ++l) {
            prepareWheels(*laneBodies[l], laneScratch[l], dt);
            most = std::max(most, laneBodies[l]->wheels.size());
            sbs[l] = &laneScratch[l];
        }
        // Two blocks of four: while one block's chain of sums waits on a division, the other's runs.
        LaneBodies L[2];
        const size_t first = std::min<size_t>(lanes, 4), second = lanes - first;
        loadLanes(L[0], laneBodies.data(), sbs.data(), first, most);
        if (second > 0) loadLanes(L[1], laneBodies.data() + 4, sbs.data() + 4, second, most);
        for (int pass = 0; pass < kFrictionPasses; ++pass)
            for (size_t k = 0; k < most; ++k) {
                frictionVisitLanes(L[0], L[0].wheel[k]);
                if (second > 0) frictionVisitLanes(L[1], L[1].wheel[k]);
            }
        storeLanes(L[0], laneBodies.data(), sbs.data(), first, most);
        if (second > 0) storeLanes(L[1], laneBodies.data() + 4, sbs.data() + 4, second, most);
        for (size_t l = 0; l < lanes; ++l) finishWheels(*laneBodies[l], laneScratch[l], dt);
        lanes = 0;
    };
    for (auto& bp : bodies) {
        BodyRec& b = *bp;
        if (!b.inWorld || b.kinematic || b.wheels.empty() || !wheelsAwake(b)) continue;
        if (castWheelRays(b) && b.wheels.size() <= kLaneWheels) {
            laneBodies[lanes++] = &b;
            if (lanes == kWheelLanes) flush();
            continue;
        }
        // It pushes on another body, which may be one waiting here: those go first, as alone.
        flush();
        solveAlone(b, solverScratch, dt);
    }
    flush();
}

}  // namespace tv::detail
