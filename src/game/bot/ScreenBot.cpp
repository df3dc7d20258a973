/*
 * Drives a route by working the on-screen controls, turning the vehicle's position and speed into
 * fingers held, moved or lifted. After start has bound the route, each call to drive makes one
 * decision through a chain of early returns: controls gone, route finished, waiting after a
 * direction change, changing direction, waypoint reached, and only then steering and pedals.
 * Fingers stay down between calls, so a change of mind has to lift the old one explicitly. steer
 * picks the wheel, the arrows or tilting by what is shown, and releases the other fingers first.
 */
#include "game/bot/ScreenBot.h"

#include <algorithm>
#include <cmath>

#include "game/bot/BotRoute.h"
#include "game/bot/Ground.h"
#include "platform/automation/Fingers.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/InputSystem.h"
#include "vehicle/SteeringWheel.h"

namespace tv {

using ground::angleBetween;
using ground::flat;
using ground::unit;

namespace {

bool shown(const GameObject* o) { return Fingers::shown(o); }

}  // namespace

// Stopping first means a failed start leaves the bot idle, not on its previous route. The route is
// kept by pointer, so it must outlive the drive until stop or forget.
bool ScreenBot::start(BotRoute& route, std::string& error) {
    stop();
    const char* missing = !route.vehicle ? "vehicle" : !route.accelerator ? "accelerator" : !route.brake ? "brake"
                                                                                                   : nullptr;
    if (missing) {
        error = std::string("the route has no ") + missing;
        return false;
    }
    if (route.waypoints.empty()) {
        error = "the route has no waypoints";
        return false;
    }
    screen_ = route.vehicle->scene().findObjectOfType<InputSystem>();
    if (!screen_) {
        error = "the scene has no driving screen (InputSystem) for the direction button";
        return false;
    }
    route_ = &route;
    body_ = route.vehicle->getComponent<Rigidbody>();
    // Stands in for the waypoint before the first one, so that leg 0 has a direction too.
    start_ = route.vehicle->transform().position();
    leg_ = 0;
    settle_ = 0;
    done_ = false;
    return true;
}

// leg_ is kept, so leg() still tells how far the last drive got.
void ScreenBot::stop() {
    letGo();
    route_ = nullptr;
    body_ = nullptr;
    screen_ = nullptr;
    done_ = false;
}

void ScreenBot::forget() {
    // The tilt was set on the engine's input, not on a scene object, so it is levelled even here.
    if (tilting_) Input::of(engine_).setAcceleration(Vec3(0));
    tilting_ = false;
    route_ = nullptr;
    body_ = nullptr;
    screen_ = nullptr;
    done_ = false;
}

void ScreenBot::letGo() {
    for (int s : {Pedal, Brake, Left, Right, Wheel}) fingers_.lift(s);
    // Only a tilt this bot set is levelled; otherwise the input is left alone.
    if (tilting_) Input::of(engine_).setAcceleration(Vec3(0));
    tilting_ = false;
}

// The arrows ease the steering while held and centre it on release: hold the side it must move
// towards, let go once it is close.
void ScreenBot::steer(float wanted) {
    wanted = std::clamp(wanted, -1.f, 1.f);
    if (shown(route_->steeringWheel)) return turnWheel(wanted);
    if (shown(route_->steerLeft) || shown(route_->steerRight)) {
        fingers_.lift(Wheel);
        const float now = screen_->steer();
        constexpr float kSlack = 0.08f;
        // The second test keeps the arrow down near full lock: with wanted 0.95 and now 0.93 the
        // gap is inside the slack, yet letting go would centre the steering.
        if (wanted > now + kSlack || (wanted > 0.9f && now > 0.f)) {
            fingers_.lift(Left);
            fingers_.hold(Right, route_->steerRight);
        } else if (wanted < now - kSlack || (wanted < -0.9f && now < 0.f)) {
            fingers_.lift(Right);
            fingers_.hold(Left, route_->steerLeft);
        } else if (std::fabs(wanted) < 0.5f * std::fabs(now) || std::fabs(wanted) < kSlack) {
            // Between the cases the fingers stay as they are: wanted 0.45 with now 0.5 neither
            // presses nor releases, which avoids flicker around the target.
            fingers_.lift(Left);
            fingers_.lift(Right);
        }
        return;
    }
    tilt(wanted);
}

// A finger on the wheel turns it by as much as the finger moves round the centre, as long as it
// keeps to one side of the bottom; past that it lets go and takes hold again at the top.
void ScreenBot::turnWheel(float wanted) {
    fingers_.lift(Left);
    fingers_.lift(Right);
    const SteeringWheel* wheel = screen_->steeringWheel;
    if (!wheel) return;
    Vec2 size;
    const Vec2 centre = fingers_.centreOf(*route_->steeringWheel, &size);
    const float radius = 0.35f * std::min(size.x, size.y);
    auto at = [&](float deg) {
        const float a = glm::radians(deg);
        return centre + radius * Vec2(std::sin(a), std::cos(a));
    };
    // A new hold starts at the top and turns nothing yet; the next call moves it.
    if (!fingers_.holding(Wheel)) {
        fingerAngle_ = 0;
        fingers_.holdAt(Wheel, route_->steeringWheel, at(0));
        return;
    }
    const float target = wanted * wheel->maximumSteeringAngle;
    // The finger moves by the wheel's remaining error, at most 25 degrees a call: target 90, wheel
    // at 30 and finger at 10 give 35.
    float next = fingerAngle_ + std::clamp(target - wheel->GetAngle(), -25.f, 25.f);
    // Straight up the finger is on neither side; passing through it keeps the count exact.
    if ((fingerAngle_ < 0 && next > 0) || (fingerAngle_ > 0 && next < 0)) next = 0;
    // From 160 a step of 25 would reach 185, so the finger lifts, and the next call takes hold at
    // the top with the count back at 0.
    if (std::fabs(next) > 170.f) {
        fingers_.lift(Wheel);
        return;
    }
    fingerAngle_ = next;
    fingers_.holdAt(Wheel, route_->steeringWheel, at(next));
}

// Tilt: lean the phone as far as the screen's gain needs for the wanted steering.
void ScreenBot::tilt(float wanted) {
    fingers_.lift(Left);
    fingers_.lift(Right);
    fingers_.lift(Wheel);
    // A gain of zero would divide by zero, so it counts as 1. With gain 2, full steering needs a
    // lean of 0.5.
    const float gain = screen_->accelSensibility != 0 ? screen_->accelSensibility : 1.f;
    Input::of(engine_).setAcceleration(Vec3(wanted / gain, -1, 0));
    tilting_ = true;
}

void ScreenBot::drive() {
    if (!route_ || done_) return;
    const BotRoute& r = *route_;
    // A hidden accelerator ends the drive on whatever leg it is, so done() alone doesn't prove the
    // route was completed.
    if (!shown(r.accelerator)) {
        letGo();
        done_ = true;
        return;
    }
    const Transform& vt = r.vehicle->transform();
    const Vec2 pos = flat(vt.position());
    const Vec2 fwd = unit(flat(vt.forward()));
    // Signed along the heading: negative while rolling backwards, and zero without a body.
    const float speed = glm::dot(flat(body_ ? body_->velocity() : Vec3(0)), fwd);

    const size_t legs = r.waypoints.size();
    if (leg_ >= legs) {
        fingers_.lift(Pedal);
        steer(0);
        fingers_.hold(Brake, r.brake);
        if (std::fabs(speed) < 0.05f) {
            // letGo lifts the brake as well, so it is pressed again. It then stays held after the
            // drive is done, until stop releases it.
            letGo();
            fingers_.hold(Brake, r.brake);
            done_ = true;
        }
        return;
    }
    if (settle_ > 0) {
        // Sits out three calls after the tap, so that a choice not yet showing in reverseChosen
        // doesn't bring a second tap.
        --settle_;
        return;
    }
    const bool wantReverse = r.gearOfLeg(leg_) < 0;
    if (wantReverse != screen_->reverseChosen()) {
        fingers_.lift(Pedal);
        // The direction is switched only near standstill; until then each call just brakes.
        if (std::fabs(speed) > 0.2f) {
            fingers_.hold(Brake, r.brake);
            return;
        }
        fingers_.lift(Brake);
        if (r.reverseToggle) fingers_.tap(r.reverseToggle);
        settle_ = 3;
        return;
    }

    const Vec2 target = flat(r.waypoints[leg_]);
    const Vec2 from = leg_ > 0 ? flat(r.waypoints[leg_ - 1]) : flat(start_);
    const Vec2 segDir = unit(target - from);
    const Vec2 toTarget = target - pos;
    const float remaining = glm::length(toTarget);
    // A waypoint also counts as reached once passed: from (0,0) to (0,10), a vehicle at (3,11) has
    // a dot product of -1 and moves on instead of circling back.
    if (remaining < r.arriveRadius || glm::dot(toTarget, segDir) < 0.f) {
        ++leg_;
        return;
    }
    const Vec2 aim = r.aimPoint(leg_, from, pos);
    // An angle of 25 asks for full lock and steer clamps the rest. In reverse the angle is
    // measured from the tail and its sign flipped.
    steer(wantReverse ? -angleBetween(-fwd, aim - pos) / 25.f : angleBetween(fwd, aim - pos) / 25.f);

    const bool stopAhead = leg_ + 1 >= legs || ((r.gearOfLeg(leg_ + 1) < 0) != wantReverse);
    // Braking distance at a deceleration of 2.5 plus a margin: at speed 5 it is 25 / 5 + 0.8 =
    // 5.8.
    const float stopDistance = speed * speed / (2.f * 2.5f) + 0.8f;
    const float limit = wantReverse ? r.reverseSpeed : r.forwardSpeed;
    const float going = wantReverse ? -speed : speed;
    // Below 0.6 the pedal is allowed again, so the vehicle creeps up to the waypoint instead of
    // stopping short of it.
    if (stopAhead && remaining < stopDistance && std::fabs(speed) > 0.6f) {
        fingers_.lift(Pedal);
        fingers_.hold(Brake, r.brake);
    } else if (limit > 0 && going > limit) {
        fingers_.lift(Pedal);
        // With a limit of 3 it coasts between 3 and 4 and brakes above 4; a limit of zero or less
        // means no cap.
        if (going > limit + 1.f) fingers_.hold(Brake, r.brake);
        else fingers_.lift(Brake);
    } else {
        fingers_.lift(Brake);
        fingers_.hold(Pedal, r.accelerator);
    }
}

}  // namespace tv
