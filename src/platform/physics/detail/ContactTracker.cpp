/*
 * Collects one step's contact points, folds them to one entry per collider pair, and merges that
 * sorted list with the pairs kept from the step before to produce events. A step calls begin, then
 * add for its points, then finish, which leaves the surviving pairs as the base for the next step.
 * Both finish and forget keep that base sorted by id pair, which the merge relies on.
 */
#include "platform/physics/detail/ContactTracker.h"

#include <algorithm>
#include <utility>

namespace tv::detail {

namespace {
bool keyLess(const ContactPair& x, const ContactPair& y) {
    return x.idA != y.idA ? x.idA < y.idA : x.idB < y.idB;
}
bool sameKey(const ContactPair& x, const ContactPair& y) { return x.idA == y.idA && x.idB == y.idB; }
}  // namespace

ContactTracker::ContactTracker() {
    current_.reserve(256);
    others_.reserve(256);
    previous_.reserve(256);
    next_.reserve(256);
}

void ContactTracker::begin() { current_.clear(); }

void ContactTracker::add(ContactPair p) {
    // Putting the lower id first gives a pair one key whichever way it is reported. The normal and
    // relative velocity run between the sides, so they change sign with the swap; the point does
    // not.
    if (p.idA > p.idB) {
        std::swap(p.idA, p.idB);
        std::swap(p.a, p.b);
        std::swap(p.bodyA, p.bodyB);
        p.normal = -p.normal;
        p.relVel = -p.relVel;
    }
    current_.push_back(p);
}

void ContactTracker::finish(std::vector<ContactEvent>& events) {
    // Sort, then fold points of one pair into one entry: deepest point wins.
    std::sort(current_.begin(), current_.end(), [](const ContactPair& x, const ContactPair& y) {
        if (!sameKey(x, y)) return keyLess(x, y);
        return x.depth > y.depth;
    });
    // w counts the entries kept. With depths 0.01 and 0.03 for pair (3, 7), the sort puts 0.03
    // first; the 0.01 point then only adds its touch and keep flags.
    size_t w = 0;
    for (size_t r = 0; r < current_.size(); ++r) {
        if (w > 0 && sameKey(current_[w - 1], current_[r])) {
            current_[w - 1].touch |= current_[r].touch;
            current_[w - 1].keep |= current_[r].keep;
            continue;
        }
        current_[w++] = current_[r];
    }
    current_.resize(w);

    // Merge with the last step's pairs.
    next_.clear();
    // Exits go straight out; the rest wait so that every exit comes first.
    others_.clear();
    size_t i = 0, j = 0;
    while (i < previous_.size() || j < current_.size()) {
        // The smaller key is taken first. With previous (1,2), (3,4) and current (1,2), (2,5), the
        // pair (1,2) continues, (2,5) is new, and (3,4) has ended.
        bool takePrev = j >= current_.size() || (i < previous_.size() && keyLess(previous_[i], current_[j]));
        bool takeCur = i >= previous_.size() || (j < current_.size() && keyLess(current_[j], previous_[i]));
        if (takePrev) {
            if (previous_[i].trigger) events.push_back({ContactEventType::TriggerExit, previous_[i]});
            ++i;
        } else if (takeCur) {
            const ContactPair& c = current_[j];
            // A pair that is merely close is dropped here, so it can still enter later when it
            // touches.
            if (c.touch) {
                others_.push_back({c.trigger ? ContactEventType::TriggerEnter : ContactEventType::CollisionEnter, c});
                next_.push_back(c);
            }
            ++j;
        } else {
            const ContactPair& c = current_[j];
            const ContactPair& p = previous_[i];
            if (c.trigger != p.trigger) {
                // The pair changed kind (a collider became a trigger): end one, start the other.
                if (p.trigger) events.push_back({ContactEventType::TriggerExit, p});
                if (c.touch) {
                    others_.push_back({c.trigger ? ContactEventType::TriggerEnter : ContactEventType::CollisionEnter, c});
                    next_.push_back(c);
                }
            } else if (c.touch || c.keep) {
                if (c.trigger) others_.push_back({ContactEventType::TriggerStay, c});
                next_.push_back(c);
            } else if (p.trigger) {
                events.push_back({ContactEventType::TriggerExit, p});
            }
            ++i;
            ++j;
        }
    }
    events.insert(events.end(), others_.begin(), others_.end());
    // The survivors were appended in key order, so they are ready for the next merge; the old
    // buffer is reused.
    previous_.swap(next_);
}

// Compacts in place without reordering, so the remaining pairs stay sorted for the next finish.
// Collision pairs are dropped without an event.
void ContactTracker::forget(const Collider* c, std::vector<ContactEvent>& events) {
    size_t w = 0;
    for (size_t r = 0; r < previous_.size(); ++r) {
        const ContactPair& p = previous_[r];
        if (p.a == c || p.b == c) {
            if (p.trigger) events.push_back({ContactEventType::TriggerExit, p});
            continue;
        }
        previous_[w++] = p;
    }
    previous_.resize(w);
}

}  // namespace tv::detail
