/*
 * Runs coroutines against game time and supplies the memory for their frames. A started routine
 * runs at once to its first wait; what it awaits is left in its promise, and the scheduler copies
 * that into the routine's entry to decide when to resume it. Stopping or finishing only marks the
 * entry, and the frame is destroyed later, so indices hold steady while a pass resumes routines.
 * Destroyed frames go back to a pool of fixed block sizes.
 */
#include "platform/core/Routine.h"

#include <algorithm>
#include <cstddef>
#include <exception>
#include <iterator>
#include <mutex>
#include <new>

#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace tv {

// After this returns the coroutine goes on to its final suspend, so advance() sees done() and
// marks the entry dead, as for a routine that ended normally.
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

namespace {
// Routine frames by size class; a freed block goes back to its class's list, never to the heap.
// Routines run on the game's thread, but a lock keeps a stray one elsewhere safe.
class FramePool {
public:
    static constexpr std::size_t kClasses[] = {128, 256, 512, 1024};
    static constexpr int kFirstBlocks = 32;  // per class, made with the pool
    FramePool() {
        for (int c = 0; c < int(std::size(kClasses)); ++c) {
            auto* slab = static_cast<std::byte*>(::operator new(kClasses[c] * kFirstBlocks));
            for (int i = kFirstBlocks; i-- > 0;) give(slab + kClasses[c] * size_t(i), kClasses[c]);
        }
    }
    void* take(std::size_t size) {
        const int c = classOf(size);
        // A 300-byte frame gets a 512-byte block; one of 2000 bytes fits no class and comes from
        // the heap.
        if (c < 0) return ::operator new(size);
        std::lock_guard<std::mutex> lock(mutex_);
        if (Block* b = free_[c]) {
            free_[c] = b->next;
            return b;
        }
        // Allocated at the full class size, not the requested one, since give() will later offer
        // this block to any request of the class.
        return ::operator new(kClasses[c]);
    }
    void give(void* p, std::size_t size) noexcept {
        const int c = classOf(size);
        if (c < 0) {
            ::operator delete(p);
            return;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        // The link is written into the freed frame's own bytes, so the list needs no storage; even
        // the smallest block has room for a pointer.
        auto* b = static_cast<Block*>(p);
        b->next = free_[c];
        free_[c] = b;
    }

private:
    struct Block {
        Block* next;
    };
    static int classOf(std::size_t size) {
        for (int c = 0; c < int(std::size(kClasses)); ++c)
            if (size <= kClasses[c]) return c;
        return -1;
    }
    std::mutex mutex_;
    Block* free_[std::size(kClasses)] = {};
};

FramePool& framePool() {
    // Never destroyed: a routine may be freed by a scene torn down at exit.
    static FramePool* pool = new FramePool;
    return *pool;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) { return framePool().take(size); }
// The size must equal the one passed to take(), as it alone selects the list the block joins.
void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept { framePool().give(frame, size); }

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
    // Listed before it first runs, so a stop call made from inside the routine finds its entry.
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
    // Counted from the current frame's time: waitSeconds(0.5) at time 10.0 stores 10.5. For the
    // other kinds of wait the value is not read.
    e.resumeAt = time.time + p.seconds;
}

void RoutineScheduler::resume(WaitKind phase, const Time& t) {
    // Routines started during this pass have already run to their first wait, so they are left for
    // a later pass.
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = routines_[i];
        if (e.dead) continue;
        // Outside the end-of-frame phase, a wait recorded in this frame is not due yet, so even a
        // zero wait takes one frame. An end-of-frame wait skips that test and can end in the frame
        // it began.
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
    // Ids count up from 1, so an empty handle, with id 0, matches nothing.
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
