#pragma once
#include <vector>

#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// The guide arrow over the tractor: it points along the level's route, at the next waypoint the
// tractor has not reached yet, and at the goal after the last one, so it follows the road instead of
// pointing across fields and fences. It shows only while `showWith` does (the drive panel). A guide
// that knows better for the moment (the implement to hitch, the strip to work) sets `lead`: the
// arrow points there instead, still counting the waypoints passed meanwhile, until it is cleared.
class RouteArrow : public Behaviour {
public:
    Ref<GameObject> vehicle;
    Ref<GameObject> target;      // the goal
    std::vector<Vec3> waypoints;       // on the ground, in driving order
    float reachRadius = 7;             // metres: a waypoint this near (level distance) is passed
    Ref<GameObject> showWith;
    Ref<GameObject> lead;              // set while running; empty follows the route

    static void describe(auto& d) {
        FIELD(d, vehicle);
        FIELD(d, target);
        FIELD(d, waypoints);
        FIELD(d, reachRadius);
        FIELD(d, showWith);
        FIELD(d, lead);
    }

    void update() override;

    int nextWaypoint() const { return next_; }

private:
    void setVisible(bool on);
    int next_ = 0;
    int visible_ = -1;  // unknown at first
};

}  // namespace tv
