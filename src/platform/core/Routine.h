#pragma once
// Routines: behaviour steps that wait for game time, the next frame or the end of the frame.
//
//   Routine Blink() {
//       for (;;) { lamp->setActive(!lamp->activeSelf()); co_await waitSeconds(0.5); }
//   }
//   startRoutine("Blink", Blink());   ...   stopRoutine("Blink");
#include "platform/core/CoroutineShim.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

enum class WaitKind : uint8_t { None, Seconds, NextFrame, EndOfFrame };

class Routine {
public:
    struct promise_type {
        WaitKind wait = WaitKind::None;
        double seconds = 0;
        Routine get_return_object() { return Routine(coro::coroutine_handle<promise_type>::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from a pool of blocks kept for the run, so a routine started while playing
        // (a delayed panel, a wait after a trigger) allocates nothing once the pool has its blocks.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = nullptr; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Hands the coroutine to the scheduler.
    Handle release() {
        Handle h = h_;
        h_ = nullptr;
        return h;
    }

private:
    Handle h_ = nullptr;
};

struct WaitAwaiter {
    WaitKind kind;
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(coro::coroutine_handle<P> h) noexcept {
        h.promise().wait = kind;
        h.promise().seconds = seconds;
    }
    void await_resume() const noexcept {}
};

// Resume in the first frame whose game time has reached now + s (a wait of 0 resumes next frame).
inline WaitAwaiter waitSeconds(double s) { return {WaitKind::Seconds, s}; }
inline WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0}; }
inline WaitAwaiter endOfFrame() { return {WaitKind::EndOfFrame, 0}; }

// Returned by startRoutine; stops exactly that routine.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

class Behaviour;
struct Time;

// The routines of one scene: each is resumed when its wait is over, at the frame's routine step
// or at the end of the frame. Stopping only marks a routine; it is freed at the next flush, so a
// routine may stop itself or others while it runs.
class RoutineScheduler {
public:
    RoutineScheduler() { routines_.reserve(64); }
    ~RoutineScheduler() { clear(); }
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs `r` up to its first wait at once. A routine that finishes there gets no handle.
    RoutineHandle start(Behaviour& owner, std::string_view name, Routine r, const Time& time);
    // Resumes every routine whose wait is over in this phase (Seconds stands for the frame's
    // routine step: next-frame waits and game-time waits), then frees the stopped ones.
    void resume(WaitKind phase, const Time& time);
    void stop(RoutineHandle h);
    void stop(const Behaviour& owner, std::string_view name);
    void stopAll(const Behaviour& owner);
    // Frees the routines stopped or finished since the last flush.
    void flush() {
        if (dirty_) compact();
    }
    // Frees every routine, running or not.
    void clear();
    size_t count() const;

private:
    struct Entry {
        Routine::Handle handle;
        const Behaviour* owner;
        std::string name;
        uint64_t id;
        WaitKind wait;
        double resumeAt;
        int64_t frame;
        bool dead;
    };
    void advance(size_t index, const Time& time);
    void compact();

    std::vector<Entry> routines_;
    uint64_t nextId_ = 1;
    bool dirty_ = false;
};

}  // namespace tv
