#pragma once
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
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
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
    bool started_ = false;
};

}  // namespace tv
