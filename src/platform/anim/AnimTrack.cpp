#include "platform/anim/AnimTrack.h"

#include <algorithm>

#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"

namespace tv {

void AnimTrack::describe(Describe<AnimTrack>& d) {
    FIELD(d, state);
    FIELD(d, path);
    FIELD(d, times);
    FIELD(d, positions);
    FIELD(d, rotations);
}

std::string AnimTrack::fault() const {
    if (times.empty()) return "has no key times";
    if (!positions.empty() && positions.size() != times.size())
        return std::to_string(positions.size()) + " positions for " + std::to_string(times.size()) + " times";
    if (!rotations.empty() && rotations.size() != times.size())
        return std::to_string(rotations.size()) + " rotations for " + std::to_string(times.size()) + " times";
    if (times.front() < 0) return "a key time is negative";
    for (size_t i = 1; i < times.size(); ++i)
        if (!(times[i] > times[i - 1])) return "key times are not in rising order";
    return {};
}

void AnimTrack::sample(Transform& target, float t) const {
    const size_t n = times.size();
    if (n == 0) return;
    size_t i = 0;
    float u = 0;
    if (t >= times[n - 1]) {
        i = n - 1;
    } else if (t > times[0]) {
        // First key after t; the span is [i, i + 1].
        i = size_t(std::upper_bound(times.begin(), times.end(), t) - times.begin()) - 1;
        u = (t - times[i]) / (times[i + 1] - times[i]);
    }
    const size_t j = std::min(i + 1, n - 1);
    if (!positions.empty()) target.setLocalPosition(u > 0 ? lerp(positions[i], positions[j], u) : positions[i]);
    if (!rotations.empty()) target.setLocalRotation(u > 0 ? slerp(rotations[i], rotations[j], u) : rotations[i]);
}

// The animator gathers its tracks again before it next samples, so it never keeps a pointer to a
// track that has gone. Destroying works from the leaves up, so the animator above still exists.
void AnimTrack::awake() {
    if (Animator* a = gameObject().getComponentInParent<Animator>()) a->tracksChanged();
}

void AnimTrack::onDestroy() {
    if (Animator* a = gameObject().getComponentInParent<Animator>()) a->tracksChanged();
}

}  // namespace tv
