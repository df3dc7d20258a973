#pragma once
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace tv {

class GameObject;

// A reference drive through a level, stored in the level file for the bot (PanelBot.h): the waypoints
// on the ground, the gear of each leg, and the on-screen controls the bot presses to drive them.
// The bot never touches wheels: it only puts fingers on these buttons.
class BotRoute : public Component {
public:
    Ref<GameObject> vehicle;  // the body the route is driven with (its pose and velocity)
    Ref<GameObject> trailer;  // optional: reversing legs then aim the trailer, not the vehicle

    Ref<GameObject> accelerator;         // held to drive forwards
    Ref<GameObject> reverseAccelerator;  // held to drive backwards (shown in reverse)
    Ref<GameObject> brake;
    Ref<GameObject> steerLeft;
    Ref<GameObject> steerRight;
    Ref<GameObject> leverForward;  // the lever's face while in forward: tapping it selects reverse
    Ref<GameObject> leverReverse;  // its face while in reverse
    std::vector<Ref<GameObject>> gearButtons;  // gear 1 first
    // A driving screen with a direction button instead of the lever and gears: tapping it swaps
    // forwards and backwards. Its steering is the on-screen wheel, the arrows or tilt, whichever
    // the screen shows.
    Ref<GameObject> reverseToggle;
    Ref<GameObject> steeringWheel;  // the wheel image a finger turns

    // Leg i runs from waypoint i-1 (the start pose for i = 0) to waypoint i in gear gears[i]:
    // 1...4 forwards, -1...-4 backwards. Missing entries repeat the last one.
    std::vector<Vec3> waypoints;
    std::vector<int> gears;
    float arriveRadius = 2.5f;  // a waypoint this close (m) counts as reached
    float lookAhead = 6.f;      // steering aims this far (m) along the route
    float reverseSpeed = 2.f;   // m/s: backing up has no gear cap, so the bot keeps below this
    float forwardSpeed = 0.f;   // m/s: the same going forwards; 0 leaves it to the gears' caps
    std::string steeringAxis = "Horizontal";  // read back to steer proportionally

    // Work along the way (hitch, lower, switch on, raise): on reaching waypoint tapAt[k] the bot
    // stops and taps taps[k] (waiting for it to be shown); taps at one waypoint go in order.
    std::vector<int> tapAt;
    std::vector<Ref<GameObject>> taps;
    // A leg may end early, as soon as an object shows: endWhenShown[i] for leg i (null or missing:
    // the waypoint alone). Backing onto an implement ends when its hitch reveals its buttons.
    std::vector<Ref<GameObject>> endWhenShown;
    float tapWait = 8.f;  // s a tap waits for its button before it is skipped
    // Driven only when a script names it (an errand beside the scene's own route), never picked
    // by a bare `bot-drive`.
    bool namedOnly = false;

    static void describe(auto& d) {
        FIELD(d, vehicle);
        FIELD(d, trailer);
        FIELD(d, accelerator);
        FIELD(d, reverseAccelerator);
        FIELD(d, brake);
        FIELD(d, steerLeft);
        FIELD(d, steerRight);
        FIELD(d, leverForward);
        FIELD(d, leverReverse);
        FIELD(d, gearButtons);
        FIELD(d, reverseToggle);
        FIELD(d, steeringWheel);
        FIELD(d, waypoints);
        FIELD(d, gears);
        FIELD(d, arriveRadius);
        FIELD(d, lookAhead);
        FIELD(d, reverseSpeed);
        FIELD(d, forwardSpeed);
        FIELD(d, steeringAxis);
        FIELD(d, tapAt);
        FIELD(d, taps);
        FIELD(d, endWhenShown);
        FIELD(d, tapWait);
        FIELD(d, namedOnly);
    }

    // Gear of leg i (the last entry repeats; 1 with none).
    int gearOfLeg(size_t i) const;
    // The point the bots steer at on leg `leg` (from `from`, the leg's start on the ground): the
    // projection of `at` on the leg moved lookAhead along the route, continuing into later legs that
    // keep the same direction of travel.
    Vec2 aimPoint(size_t leg, Vec2 from, Vec2 at) const;
};

}  // namespace tv
