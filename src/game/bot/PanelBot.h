#pragma once
#include <string>

#include "game/bot/ScreenBot.h"
#include "platform/automation/Autopilot.h"
#include "platform/automation/Fingers.h"
#include "platform/core/Math.h"

namespace tv {

class BotRoute;
class GameObject;
class Rigidbody;
class Scene;
class VirtualAxis;

// Drives a level along its BotRoute the way a player does: fingers on the drive panel's buttons,
// pushed through Input as touch events, so the UI hit-tests them and the buttons do the rest.
// Each held control has a finger of its own (throttle and steering at once); gears and the lever
// are tapped. It decides once a frame, before the frame's input is read, from the vehicle's pose
// and velocity after the last frame.
//
// Per leg: shift to the leg's direction (stopped, brake held, then the lever), select its gear, steer
// towards a point `lookAhead` metres along the route (in reverse with a trailer, through the hitch
// angle), brake for the end of the route or a change of direction. It is done when the last
// waypoint is reached and the vehicle has stopped, or as soon as the drive panel is hidden.
class PanelBot : public Autopilot {
public:
    explicit PanelBot(Engine& engine);
    ~PanelBot() override;

    // Starts on the BotRoute on `on` (or the scene's first), replacing any drive in progress. False
    // with `error` when the route cannot be driven (no vehicle, no waypoints, a control missing).
    bool start(Scene& scene, GameObject* on, std::string& error) override;
    bool start(BotRoute& route, std::string& error);
    void stop() override;

    bool running() const override { return screenMode_ ? screen_.running() : route_ != nullptr && !done_; }
    bool done() const override { return screenMode_ ? screen_.done() : done_; }
    size_t leg() const { return screenMode_ ? screen_.leg() : leg_; }

    void beginFrame() override;
    void sceneChanged(Scene& scene) override;

private:
    enum Control { Throttle, Reverse, Brake, Left, Right };

    void drive();
    void finish();
    void hold(Control c, GameObject* target) { fingers_.hold(c, target); }
    void lift(Control c) { fingers_.lift(c); }
    static bool shown(const GameObject* o) { return Fingers::shown(o); }
    void steerTowards(float wanted);
    void reached(size_t waypoint);
    void workTaps(float speed);

    Engine& engine_;
    Fingers fingers_;
    ScreenBot screen_;        // routes on the vehicle controller's driving screen
    bool screenMode_ = false;
    BotRoute* route_ = nullptr;
    Rigidbody* body_ = nullptr;
    VirtualAxis* steering_ = nullptr;
    Vec3 start_{0};
    size_t leg_ = 0;
    int gear_ = 0;    // gear last selected by the bot; 0 before the first
    int settle_ = 0;  // frames to wait after a lever change
    bool done_ = false;
    size_t nextTap_ = 0;    // the route's next tap
    bool tapping_ = false;  // stopped at a waypoint, working through its taps
    float tapWaited_ = 0;   // s the current tap has waited for its button
};

}  // namespace tv
