#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/physics/Joint.h"

namespace tv {

class GameObject;
class Rigidbody;
class WheelCollider;

// The drive panel's RECOVER button: puts an overturned or stuck tractor back on its wheels where it
// last drove safely, with its trolley or implement, so a player need not start the level again.
//
// While the tractor is upright with wheels on the ground it leaves a trail of poses, one every
// `spacing` metres. A press goes back along the trail to the first pose at least `backDistance`
// from where the tractor is now (the ground just before the fault) and drops the trail beyond it,
// so pressing again goes further back. With no trail yet it stands the tractor up where it is.
// What is coupled to the tractor comes back with it; a coupling made later starts a new trail,
// since older poses have the implement elsewhere. It shows no advert: adverts belong to START and
// the end panel, never to a player in trouble mid-drive.
class Recovery : public Behaviour {
public:
    Ref<GameObject> vehicle;     // empty: the active object tagged "Player" at start
    std::vector<Ref<GameObject>> carried;  // trolleys, implements: bodies brought back with the tractor
    // couplings[i] couples carried[i]: it comes back only while that joint holds the tractor's
    // body. A missing or empty entry: always coupled.
    std::vector<Ref<Joint>> couplings;
    float spacing = 3.f;       // m between trail poses
    float backDistance = 6.f;  // m a press goes back at least
    float lift = 0.3f;         // m above the recorded pose, so nothing starts inside the ground
    float uprightAngle = 30.f; // deg of tilt up to which a pose still counts as safe

    static void describe(auto& d) {
        FIELD(d, vehicle);
        FIELD(d, carried);
        FIELD(d, couplings);
        FIELD(d, spacing).range(0.1, 100);
        FIELD(d, backDistance).range(0, 1000);
        FIELD(d, lift).range(0, 10);
        FIELD(d, uprightAngle).range(0, 90);
        HANDLER(d, Recover);
    }

    void start() override;
    void fixedUpdate() override;
    void Recover();

    size_t trailSize() const { return count_; }

private:
    static constexpr size_t kTrail = 32;
    static constexpr size_t kMaxCarried = 8;

    struct Pose {
        Vec3 position{0};
        Quat rotation = identityQuat();
    };
    struct Sample {
        Pose vehicle;
        std::array<Pose, kMaxCarried> carried;
        uint32_t coupled = 0;  // bit i: carried[i] was coupled
    };

    uint32_t coupledNow() const;
    bool safe() const;
    void record(uint32_t coupled);
    static void put(Rigidbody* body, const Pose& pose, Vec3 raise);
    void standUpInPlace(uint32_t coupled);
    Sample& at(size_t fromNewest) { return trail_[(head_ + kTrail - 1 - fromNewest) % kTrail]; }

    Rigidbody* body_ = nullptr;
    std::vector<Rigidbody*> carriedBodies_;  // by carried index, taken at start
    std::vector<WheelCollider*> wheels_;
    std::array<Sample, kTrail> trail_{};
    size_t head_ = 0;   // next slot to write
    size_t count_ = 0;  // samples held, newest at head_ - 1
    uint32_t lastCoupled_ = 0;
};

}  // namespace tv
