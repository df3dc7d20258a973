#pragma once
#include <vector>

#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// The goal volume: every physics step the tractor spends inside shows the mission-complete panel
// (and hides the drive panel) 2 s later, even if the tractor has left by then.
class Passmission : public Behaviour {
public:
    Ref<GameObject> missioncomplete;
    Ref<GameObject> drive;

    static void describe(auto& d) {
        FIELD(d, missioncomplete);
        FIELD(d, drive);
    }

    // Two seconds of steps at the default rate, with room to spare; made with the level, as a
    // goal that is shown during play (the park after the unloading) must not allocate then.
    Passmission() { due_.reserve(256); }
    void onDisable() override;
    // The engine reports a collider's first step inside as an enter and later ones as stays;
    // both are steps inside, so a tractor that crosses the goal within one step still counts.
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;

private:
    void stepInside(Collider& other);
    Routine completeWhenDue();

    // One pending completion per step inside, oldest first. A single routine works through them,
    // so a tractor parked in the goal costs no allocation per step.
    std::vector<double> due_;
    size_t next_ = 0;
    bool waiting_ = false;
};

}  // namespace tv
