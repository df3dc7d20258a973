#pragma once
#include <cstdint>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace tv {

class Collider;
struct Collision;
struct Time;

// A component with per-frame hooks. Hooks run only while the behaviour is enabled and its object
// is active in the hierarchy; start runs once, before the first update or fixed update.
class Behaviour : public Component {
public:
    virtual void start() {}
    // The scene stops calling a hook that a class leaves empty: these base ones mark themselves the
    // first time they run. An override therefore never calls them.
    virtual void update() { markEmpty(kEmptyUpdate); }
    virtual void fixedUpdate() { markEmpty(kEmptyFixedUpdate); }
    virtual void lateUpdate() { markEmpty(kEmptyLateUpdate); }
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onApplicationQuit() {}

    // Runs the routine at once up to its first wait. Routines stop when the object becomes inactive,
    // not when the behaviour is merely disabled.
    RoutineHandle startRoutine(Routine r);
    RoutineHandle startRoutine(std::string_view name, Routine r);
    void stopRoutine(RoutineHandle h);
    void stopRoutine(std::string_view name);
    void stopAllRoutines();

    const Time& time() const;
    bool started() const { return started_; }

private:
    friend class Scene;
    enum : uint8_t { kEmptyUpdate = 1, kEmptyFixedUpdate = 2, kEmptyLateUpdate = 4 };
    void markEmpty(uint8_t hook);
    bool started_ = false;
    uint8_t emptyHooks_ = 0;
};

}  // namespace tv
