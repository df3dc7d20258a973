#include "platform/core/Routine.h"

#include <algorithm>
#include <exception>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace tv {

void Routine::promise_type::unhandled_exception() {
    // A throwing routine ends; the game goes on.
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        logError(std::string("routine ended by exception: ") + e.what());
    } catch (...) {
        logError("routine ended by an unknown exception");
    }
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = o.h_;
        o.h_ = nullptr;
    }
    return *this;
}

Routine::~Routine() {
    if (h_) h_.destroy();
}

// ---- the scheduler ----

RoutineHandle RoutineScheduler::start(Behaviour& owner, std::string_view name, Routine r, const Time& time) {
    Routine::Handle h = r.release();
    if (!h) return {};
    const uint64_t id = nextId_++;
    routines_.push_back({h, &owner, std::string(name), id, WaitKind::None, 0, time.frameCount, false});
    advance(routines_.size() - 1, time);
    return {id};
}

void RoutineScheduler::advance(size_t index, const Time& time) {
    Routine::Handle h = routines_[index].handle;
    h.resume();
    // The vector may have grown during resume.
    Entry& e = routines_[index];
    if (e.dead || h.done()) {
        e.dead = true;
        dirty_ = true;
        return;
    }
    auto& p = h.promise();
    e.wait = p.wait;
    e.frame = time.frameCount;
    e.resumeAt = time.time + p.seconds;
}

void RoutineScheduler::resume(WaitKind phase, const Time& t) {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = routines_[i];
        if (e.dead) continue;
        bool due = false;
        if (phase == WaitKind::EndOfFrame) {
            due = e.wait == WaitKind::EndOfFrame;
        } else if (e.frame < t.frameCount) {
            if (e.wait == WaitKind::NextFrame || e.wait == WaitKind::None) due = true;
            else if (e.wait == WaitKind::Seconds) due = t.time + Time::kEpsilon >= e.resumeAt;
        }
        if (due) advance(i, t);
    }
    flush();
}

void RoutineScheduler::compact() {
    for (auto& e : routines_)
        if (e.dead && e.handle) {
            e.handle.destroy();
            e.handle = nullptr;
        }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& e) { return e.dead; }), routines_.end());
    dirty_ = false;
}

void RoutineScheduler::clear() {
    for (auto& e : routines_)
        if (e.handle) e.handle.destroy();
    routines_.clear();
    dirty_ = false;
}

void RoutineScheduler::stop(RoutineHandle h) {
    for (auto& e : routines_)
        if (e.id == h.id && !e.dead) {
            e.dead = true;
            dirty_ = true;
        }
}

void RoutineScheduler::stop(const Behaviour& owner, std::string_view name) {
    for (auto& e : routines_)
        if (e.owner == &owner && !e.dead && e.name == name) {
            e.dead = true;
            dirty_ = true;
        }
}

void RoutineScheduler::stopAll(const Behaviour& owner) {
    for (auto& e : routines_)
        if (e.owner == &owner && !e.dead) {
            e.dead = true;
            dirty_ = true;
        }
}

size_t RoutineScheduler::count() const {
    size_t n = 0;
    for (auto& e : routines_) n += e.dead ? 0 : 1;
    return n;
}

}  // namespace tv
