#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"

namespace tv {

class AnimTrack;

/// Plays named states, one at a time, on the objects below it. A state is the set of AnimTrack
/// components with that state name on this object or its children (see AnimTrack); the animator
/// samples the current state every frame in update and, at the end, holds its last pose.
///
///     {"name": "Hydraulics", "components": [
///         {"type": "Animator", "fields": {"defaultState": "Down"}},
///         {"type": "AnimTrack", "fields": {"state": "Up",   "path": "Arm", "times": [0, 0.6],
///                                         "rotations": [[0, 0, 0], [-25, 0, 0]]}},
///         {"type": "AnimTrack", "fields": {"state": "Down", "path": "Arm", "times": [0, 0.6],
///                                         "rotations": [[-25, 0, 0], [0, 0, 0]]}}],
///      "children": [{"name": "Arm"}]}
///
/// Play is by name: `getComponent<Animator>()->play("Up")`. Time is game time, so a paused game
/// pauses the motion. The state and its time are kept while the object is hidden.
class Animator final : public Behaviour {
public:
    std::string defaultState;  // played from its start when the animator starts; empty for none
    float speed = 1;           // 2 plays every state twice as fast

    static void describe(Describe<Animator>& d);

    /// Switches to `state` from its start. Asking for the state already current (playing or
    /// holding its end) changes nothing; use playFrom to restart it. An unknown name logs a line
    /// and leaves the current state alone.
    void play(const std::string& state);
    /// Switches to `state` (even the current one) at `normalizedTime` (0 start, 1 end).
    void playFrom(const std::string& state, float normalizedTime);

    /// The current state's name, empty before any play.
    const std::string& currentState() const { return current_; }
    /// A state is current and has not reached its end.
    bool isPlaying() const { return !current_.empty() && !finished_; }
    /// Time into the current state: 0 at its start, 1 at its end.
    float normalizedTime() const;
    bool hasState(std::string_view name);
    /// Every state name, in the order their first tracks were found.
    std::vector<std::string> stateNames();

    void start() override;
    void update() override;
    /// A track under this animator appeared or went away; states are gathered again before use.
    void tracksChanged() { dirty_ = true; }

private:
    struct State {
        std::string name;
        float duration = 0;
        std::vector<const AnimTrack*> tracks;
    };
    void gather();
    int find(std::string_view name);
    void enter(int index, float time);
    void resolveTargets();
    void sample();

    std::vector<State> states_;
    bool dirty_ = true;
    std::string current_;
    int index_ = -1;
    float time_ = 0;
    bool finished_ = false;
    std::vector<Transform*> targets_;  // one per track of the current state
};

}  // namespace tv
