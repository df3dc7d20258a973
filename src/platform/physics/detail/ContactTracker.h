#pragma once
// Turns this step's touching collider pairs into enter / stay / exit and collision-begin events by
// diffing them with the last step's, keyed by the colliders' stable ids. Knows nothing of Bullet.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace tv {

class Collider;
class Rigidbody;

namespace detail {

struct ContactPair {
    uint32_t idA = 0, idB = 0;  // idA < idB after add()
    Collider* a = nullptr;
    Collider* b = nullptr;
    Rigidbody* bodyA = nullptr;
    Rigidbody* bodyB = nullptr;
    bool trigger = false;
    bool touch = false;  // penetrating: may start a pair
    bool keep = false;   // close, or asleep: continues a pair but never starts one
    float depth = 0;     // deepest penetration seen (negative distance)
    Vec3 point{0};
    Vec3 normal{0};      // pointing from b towards a
    Vec3 relVel{0};      // velocity of a minus b at the point, before the step
};

enum class ContactEventType { TriggerExit, TriggerEnter, TriggerStay, CollisionEnter };

struct ContactEvent {
    ContactEventType type;
    ContactPair pair;
};

class ContactTracker {
public:
    ContactTracker();
    // Starts collecting a step's contacts.
    void begin();
    // One contact point between two colliders (any order; duplicates merge).
    void add(ContactPair p);
    // Diffs the step's pairs with the last step's; appends events, exits first, then the rest,
    // each group in the order of the id pairs.
    void finish(std::vector<ContactEvent>& events);
    // A collider is about to be deleted: its pairs end now (their exits are appended) and are
    // forgotten, so no later step refers to it.
    void forget(const Collider* c, std::vector<ContactEvent>& events);
    // Pairs currently tracked (for tests and checks).
    const std::vector<ContactPair>& tracked() const { return previous_; }

private:
    std::vector<ContactPair> current_, previous_, next_;
    std::vector<ContactEvent> others_;
};

}  // namespace detail
}  // namespace tv
