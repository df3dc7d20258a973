#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"

namespace tv {

/// One keyframed track of an animator state. It moves one object, `path` below the object this
/// track sits on (empty: that object itself), through local positions and/or local rotations at
/// the given times. A state is every track with its name under the same animator; its length is
/// the latest key time among them.
///
/// `positions` and `rotations` each hold one key per entry of `times`, or are left empty when the
/// track does not move that channel. Times are seconds from the start of the state, ascending.
/// Between keys position is linear and rotation takes the shorter way round; before the first key
/// and after the last the nearest key holds. Rotations are written in a scene as Euler degrees
/// [pitch, heading, roll], so a swing of more than 180 degrees needs a key in between.
///
///     {"type": "AnimTrack", "fields": {"state": "Up", "path": "Arm", "times": [0, 0.6],
///      "rotations": [[0, 0, 0], [-25, 0, 0]]}}
///
/// A track belongs to the nearest Animator on its own object or above it; moving a track's object
/// to another parent at run time is not supported.
class AnimTrack final : public Component {
public:
    std::string state;
    std::string path;
    std::vector<float> times;
    std::vector<Vec3> positions;
    std::vector<Quat> rotations;

    static void describe(Describe<AnimTrack>& d);

    /// Seconds to the last key; 0 with no keys.
    float duration() const { return times.empty() ? 0.f : times.back(); }
    /// Why the track cannot play (mismatched key counts, times out of order), or empty.
    std::string fault() const;
    /// Poses `target` at `t` seconds into the state. No allocation.
    void sample(Transform& target, float t) const;

    void awake() override;
    void onDestroy() override;
};

}  // namespace tv
