/*
 * Plays named states made of keyframed tracks found on this object and below it. Tracks are
 * grouped by state name while the dirty flag is set, entering a state resolves the objects it
 * moves, and each update advances the time and poses them. Public calls that look up a state
 * gather first, so they work before start. The current state is remembered by name as well as
 * index, because a gather rebuilds the list.
 */
#include "platform/anim/Animator.h"

#include <algorithm>

#include "platform/anim/AnimTrack.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace tv {

void Animator::describe(Describe<Animator>& d) {
    FIELD(d, defaultState);
    FIELD(d, speed);
    HANDLER(d, play);
}

// Tracks are gathered only when they change (load, a track added or destroyed), never per frame.
void Animator::gather() {
    dirty_ = false;
    states_.clear();
    // Old indices mean nothing once the list is rebuilt.
    index_ = -1;
    std::vector<AnimTrack*> found;
    gameObject().getComponentsInChildren<AnimTrack>(found, true);
    for (AnimTrack* t : found) {
        if (t->gameObject().getComponentInParent<Animator>() != this) continue;  // a nested animator's
        if (std::string why = t->fault(); !why.empty()) {
            logWarning("animator '" + gameObject().path() + "': track of state '" + t->state + "' on '" +
                       t->gameObject().path() + "' " + why + "; it is left out");
            continue;
        }
        int i = find(t->state);
        if (i < 0) {
            states_.push_back(State{t->state, 0, {}});
            i = int(states_.size() - 1);
        }
        State& s = states_[size_t(i)];
        s.tracks.push_back(t);
        // The longest track sets the length: tracks of 0.6 and 1.0 seconds make a state of 1.0.
        s.duration = std::max(s.duration, t->duration());
    }
    // Room for any state's targets and name, so entering one during play allocates nothing.
    size_t tracks = 0, name = 0;
    for (const State& s : states_) {
        tracks = std::max(tracks, s.tracks.size());
        name = std::max(name, s.name.size());
    }
    targets_.reserve(tracks);
    current_.reserve(name);
    if (!current_.empty()) {
        // Finds the playing state again by name and leaves time_ alone, so it carries on where it
        // was. If its tracks are gone the index stays -1 and update does nothing.
        index_ = find(current_);
        resolveTargets();
    }
}

int Animator::find(std::string_view name) {
    for (size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) return int(i);
    return -1;
}

// Targets are looked up by path when a state is entered, not while it plays.
void Animator::resolveTargets() {
    targets_.clear();
    if (index_ < 0) return;
    for (const AnimTrack* t : states_[size_t(index_)].tracks) {
        Transform* target = t->path.empty() ? &t->transform() : t->transform().find(t->path);
        if (!target)
            logWarning("animator '" + gameObject().path() + "': state '" + t->state + "' names no object '" + t->path +
                       "' below '" + t->gameObject().path() + "'");
        // A missing target is stored as null to keep this list in step with the state's tracks;
        // sample skips it.
        targets_.push_back(target);
    }
}

void Animator::enter(int index, float time) {
    index_ = index;
    current_ = states_[size_t(index)].name;
    const float d = states_[size_t(index)].duration;
    time_ = clampf(time, 0.f, d);
    finished_ = false;
    resolveTargets();
}

void Animator::play(const std::string& state) {
    if (dirty_) gather();
    // Asking for the current state again does not restart it, even after it has finished; playFrom
    // does.
    if (index_ >= 0 && current_ == state) return;
    int i = find(state);
    if (i < 0) {
        logWarning("animator '" + gameObject().path() + "' has no state '" + state + "'");
        return;
    }
    enter(i, 0);
}

void Animator::playFrom(const std::string& state, float normalizedTime) {
    if (dirty_) gather();
    int i = find(state);
    if (i < 0) {
        logWarning("animator '" + gameObject().path() + "' has no state '" + state + "'");
        return;
    }
    // Halfway into a 0.6 second state starts at 0.3 seconds.
    enter(i, clampf(normalizedTime, 0.f, 1.f) * states_[size_t(i)].duration);
}

float Animator::normalizedTime() const {
    if (index_ < 0) return 0;
    const float d = states_[size_t(index_)].duration;
    // A state of zero length counts as complete, which also avoids dividing by zero.
    return d > 0 ? time_ / d : 1.f;
}

bool Animator::hasState(std::string_view name) {
    if (dirty_) gather();
    return find(name) >= 0;
}

std::vector<std::string> Animator::stateNames() {
    if (dirty_) gather();
    std::vector<std::string> out;
    for (const State& s : states_) out.push_back(s.name);
    return out;
}

void Animator::start() {
    if (dirty_) gather();
    // A state chosen before start wins over the default.
    if (current_.empty() && !defaultState.empty()) play(defaultState);
}

void Animator::update() {
    if (dirty_) gather();
    if (index_ < 0 || finished_) return;
    const float d = states_[size_t(index_)].duration;
    time_ += float(time().deltaTime) * speed;
    if (time_ >= d) {
        time_ = d;
        finished_ = true;  // the last pose is written below and then held
    } else if (time_ < 0) {
        // With a negative speed the time stops at 0, and the state is not marked finished.
        time_ = 0;
    }
    sample();
}

void Animator::sample() {
    const State& s = states_[size_t(index_)];
    for (size_t i = 0; i < s.tracks.size() && i < targets_.size(); ++i)
        if (targets_[i]) s.tracks[i]->sample(*targets_[i], time_);
}

}  // namespace tv
