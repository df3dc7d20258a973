/*
 * Records poses into a fixed ring as physics steps run, and moves the bodies back to one of them
 * on Recover. fixedUpdate adds a sample when safe() holds and the tractor has moved far enough,
 * and empties the ring when the coupling mask changes. Recover walks from the newest sample to
 * older ones, or calls standUpInPlace when none matches the present coupling. All of it rests on
 * start having found body_; without one, fixedUpdate and Recover return at once.
 */
#include "game/Recovery.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace tv {

namespace {

float flatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

void Recovery::start() {
    if (!vehicle) vehicle = scene().findWithTag("Player");
    body_ = vehicle ? vehicle->getComponent<Rigidbody>() : nullptr;
    if (!body_) {
        logWarning("Recovery on '" + gameObject().path() + "': no tractor with a body, RECOVER does nothing");
        return;
    }
    vehicle->getComponentsInChildren<WheelCollider>(wheels_);
    if (carried.size() > kMaxCarried)
        logWarning("Recovery on '" + gameObject().path() + "': only the first " + std::to_string(kMaxCarried) +
                   " carried objects come back with the tractor");
    // Sample holds a fixed array of kMaxCarried poses, so indices stop there. An entry left null
    // gets no bit from coupledNow.
    carriedBodies_.assign(std::min(carried.size(), kMaxCarried), nullptr);
    for (size_t i = 0; i < carriedBodies_.size(); ++i)
        if (carried[i]) carriedBodies_[i] = carried[i]->getComponent<Rigidbody>();
    lastCoupled_ = coupledNow();
    // Where the drive starts is safe by definition: the first pose of the trail.
    record(lastCoupled_);
}

// With entries 0 and 2 coupled the mask is binary 101, or 5. Hidden objects and those without a
// body get no bit, so wherever bit i is set carriedBodies_[i] can be used without a null check.
uint32_t Recovery::coupledNow() const {
    uint32_t mask = 0;
    for (size_t i = 0; i < carriedBodies_.size(); ++i) {
        if (!carriedBodies_[i] || !carried[i]->activeInHierarchy()) continue;
        const Joint* j = i < couplings.size() ? couplings[i] : nullptr;
        if (!j || j->connectedBody == body_) mask |= 1u << i;
    }
    return mask;
}

bool Recovery::safe() const {
    const Vec3 up = body_->rotation() * Vec3(0, 1, 0);
    // up.y is the cosine of the tilt: at 30 degrees the limit is about 0.87, so a tractor leaning
    // 40 degrees (0.77) fails.
    if (up.y < std::cos(uprightAngle * 3.14159265f / 180.f)) return false;
    // Falling or bouncing is not a place to come back to.
    if (std::abs(body_->velocity().y) > 3.f) return false;
    if (wheels_.empty()) return true;
    size_t grounded = 0;
    for (const WheelCollider* w : wheels_)
        if (w && w->isGrounded()) ++grounded;
    // At least half the wheels, rounded up: two of four, two of three.
    return 2 * grounded >= wheels_.size();
}

void Recovery::fixedUpdate() {
    if (!body_) return;
    const uint32_t coupled = coupledNow();
    if (coupled != lastCoupled_) {
        // A new coupling: older poses have the implement somewhere else.
        lastCoupled_ = coupled;
        count_ = 0;
    }
    if (!safe()) return;
    if (count_ > 0 && flatDistance(at(0).vehicle.position, body_->position()) < spacing) return;
    record(coupled);
}

void Recovery::record(uint32_t coupled) {
    Sample& s = trail_[head_];
    s.vehicle = {body_->position(), body_->rotation()};
    s.coupled = coupled;
    // Poses of uncoupled entries keep whatever the slot held before; s.coupled tells which ones
    // are valid.
    for (size_t i = 0; i < carriedBodies_.size(); ++i)
        if (coupled & (1u << i)) s.carried[i] = {carriedBodies_[i]->position(), carriedBodies_[i]->rotation()};
    head_ = (head_ + 1) % kTrail;
    if (count_ < kTrail) ++count_;
}

void Recovery::put(Rigidbody* body, const Pose& pose, Vec3 raise) {
    body->setPosition(pose.position + raise);
    body->setRotation(pose.rotation);
    body->setVelocity(Vec3(0));
    body->setAngularVelocity(Vec3(0));
}

void Recovery::standUpInPlace(uint32_t coupled) {
    // Keep the heading, drop pitch and roll; what is coupled turns with it about the tractor.
    const Vec3 fwd = body_->rotation() * Vec3(0, 0, 1);
    const float heading = std::atan2(fwd.x, fwd.z);
    const Quat upright = glm::angleAxis(heading, Vec3(0, 1, 0));
    // The rotation from the present attitude to the upright one. Applied to each offset from the
    // tractor and to each body's own rotation, it keeps the coupled bodies in the same place
    // relative to the tractor.
    const Quat turn = upright * glm::inverse(body_->rotation());
    const Vec3 from = body_->position();
    const Vec3 raise(0, lift + 0.5f, 0);
    for (size_t i = 0; i < carriedBodies_.size(); ++i)
        if (coupled & (1u << i)) {
            Rigidbody* b = carriedBodies_[i];
            put(b, {from + turn * (b->position() - from), glm::normalize(turn * b->rotation())}, raise);
        }
    put(body_, {from, upright}, raise);
}

void Recovery::Recover() {
    if (!body_) return;
    const uint32_t coupled = coupledNow();
    const Vec3 now = body_->position();
    size_t pick = count_;  // none
    // With poses 1, 4 and 7 m away and backDistance 6, pick ends at 2. If none is that far, the
    // oldest one with the same coupling is used.
    for (size_t k = 0; k < count_; ++k) {
        if (at(k).coupled != coupled) break;
        pick = k;
        if (flatDistance(at(k).vehicle.position, now) >= backDistance) break;
    }
    if (pick == count_) {
        standUpInPlace(coupled);
    } else {
        // Forget the poses beyond the one used: they lead to where things went wrong.
        head_ = (head_ + kTrail - pick) % kTrail;
        // The chosen pose stays as the newest: with head_ 2 and pick 3, head_ becomes 31 and at(0)
        // reads slot 30.
        count_ -= pick;
        const Sample& s = at(0);
        const Vec3 raise(0, lift, 0);
        for (size_t i = 0; i < carriedBodies_.size(); ++i)
            if (coupled & (1u << i)) put(carriedBodies_[i], s.carried[i], raise);
        put(body_, s.vehicle, raise);
    }
}

}  // namespace tv
