#include "game/bot/PanelBot.h"

#include <algorithm>
#include <cmath>

#include "game/bot/BotRoute.h"
#include "game/bot/Ground.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

using ground::angleBetween;
using ground::flat;
using ground::unit;

namespace {

// Bot fingers keep clear of the ids a backend hands out and of the script's own fingers.
constexpr int64_t kBotFingerBase = int64_t(1) << 42;

}  // namespace

PanelBot::PanelBot(Engine& engine) : engine_(engine), fingers_(engine, kBotFingerBase), screen_(engine, fingers_) {}
PanelBot::~PanelBot() = default;

bool PanelBot::start(Scene& scene, GameObject* on, std::string& error) {
    BotRoute* route = nullptr;
    if (on) {
        route = on->getComponent<BotRoute>();
        if (!route) error = "'" + on->path() + "' has no BotRoute";
    } else {
        // The scene's one route for the bot; an errand driven only by name (the map's run to the
        // pump) does not count. Two or more is a question only the script can answer.
        std::vector<BotRoute*> routes;
        scene.forEachObject([&](GameObject& o) {
            if (auto* r = o.getComponent<BotRoute>(); r && r->isActiveAndEnabled() && !r->namedOnly) routes.push_back(r);
        });
        if (routes.size() == 1) {
            route = routes[0];
        } else if (routes.empty()) {
            error = "the scene has no BotRoute to drive without a path";
        } else {
            error = "the scene has " + std::to_string(routes.size()) + " routes, name one: bot-drive PATH (";
            for (size_t i = 0; i < routes.size(); ++i) error += (i ? ", " : "") + routes[i]->gameObject().path();
            error += ")";
        }
    }
    return route && start(*route, error);
}

bool PanelBot::start(BotRoute& route, std::string& error) {
    stop();
    // A direction button instead of a lever: the vehicle controller's driving screen.
    if (route.reverseToggle) {
        screenMode_ = screen_.start(route, error);
        return screenMode_;
    }
    const char* missing = !route.vehicle              ? "vehicle"
                          : !route.accelerator        ? "accelerator"
                          : !route.reverseAccelerator ? "reverseAccelerator"
                          : !route.brake              ? "brake"
                          : !route.steerLeft          ? "steerLeft"
                          : !route.steerRight         ? "steerRight"
                          : !route.leverForward       ? "leverForward"
                          : !route.leverReverse       ? "leverReverse"
                                                      : nullptr;
    if (missing) {
        error = std::string("the route has no ") + missing;
        return false;
    }
    if (route.waypoints.empty()) {
        error = "the route has no waypoints";
        return false;
    }
    for (size_t i = 0; i < route.waypoints.size(); ++i) {
        const int g = std::abs(route.gearOfLeg(i));
        if (g < 1 || g > int(route.gearButtons.size()) || !route.gearButtons[size_t(g - 1)]) {
            error = "leg " + std::to_string(i) + " asks for gear " + std::to_string(route.gearOfLeg(i)) +
                    " and the route has no button for it";
            return false;
        }
    }
    route_ = &route;
    body_ = route.vehicle->getComponent<Rigidbody>();
    steering_ = Input::of(engine_).virtualInput().findAxis(route.steeringAxis);
    start_ = route.vehicle->transform().position();
    leg_ = 0;
    gear_ = 0;
    settle_ = 0;
    nextTap_ = 0;
    tapping_ = false;
    done_ = false;
    return true;
}

void PanelBot::stop() {
    screen_.stop();
    screenMode_ = false;
    fingers_.liftAll();
    route_ = nullptr;
    body_ = nullptr;
    done_ = false;
}

void PanelBot::sceneChanged(Scene&) {
    // The route and its buttons went with the old scene; lift the fingers so input forgets them.
    fingers_.liftAll();
    fingers_.forget();
    screen_.forget();
    screenMode_ = false;
    route_ = nullptr;
    body_ = nullptr;
    done_ = false;
}

void PanelBot::steerTowards(float wanted) {
    wanted = std::clamp(wanted, -1.f, 1.f);
    const float now = steering_ ? steering_->value() : 0.f;
    // The steering buttons move the axis at their own rate and let it fall back when released:
    // hold the side it must move towards, let go once it is close, hold on at full lock.
    constexpr float kSlack = 0.08f;
    if (wanted > now + kSlack || (wanted > 0.9f && now > 0.f)) {
        lift(Left);
        hold(Right, route_->steerRight);
    } else if (wanted < now - kSlack || (wanted < -0.9f && now < 0.f)) {
        lift(Right);
        hold(Left, route_->steerLeft);
    } else {
        lift(Left);
        lift(Right);
    }
}

void PanelBot::reached(size_t waypoint) {
    const BotRoute& r = *route_;
    // Skip taps of waypoints already behind (a route whose tap list is out of order).
    while (nextTap_ < r.tapAt.size() && r.tapAt[nextTap_] < int(waypoint)) ++nextTap_;
    if (nextTap_ < r.tapAt.size() && r.tapAt[nextTap_] == int(waypoint)) {
        tapping_ = true;
        tapWaited_ = 0;
    }
}

void PanelBot::workTaps(float speed) {
    const BotRoute& r = *route_;
    // Stand still first: the work is done stopped, as a player would.
    lift(Throttle);
    lift(Reverse);
    lift(Left);
    lift(Right);
    if (std::fabs(speed) > 0.05f) {
        hold(Brake, r.brake);
        return;
    }
    lift(Brake);
    const int at = nextTap_ < r.tapAt.size() ? r.tapAt[nextTap_] : -1;
    if (at != int(leg_) - 1 || nextTap_ >= r.taps.size()) {
        tapping_ = false;
        return;
    }
    GameObject* button = r.taps[nextTap_];
    if (shown(button)) {
        fingers_.tap(button);
    } else {
        tapWaited_ += float(engine_.time().deltaTime);
        if (tapWaited_ < r.tapWait) return;
        logWarning("bot: skipped a tap on '" + (button ? button->path() : std::string("nothing")) +
                   "', never shown");
    }
    ++nextTap_;
    tapWaited_ = 0;
    settle_ = 4;
}

void PanelBot::finish() {
    fingers_.liftAll();
    done_ = true;
}

void PanelBot::beginFrame() {
    if (screenMode_) {
        screen_.drive();
        return;
    }
    if (!route_ || done_) return;
    drive();
}

void PanelBot::drive() {
    const BotRoute& r = *route_;
    // The drive panel hidden (mission complete, game over): nothing left to press.
    if (!shown(r.accelerator) && !shown(r.reverseAccelerator)) {
        finish();
        return;
    }
    const Transform& vt = r.vehicle->transform();
    const Vec2 pos = flat(vt.position());
    const Vec2 fwd = unit(flat(vt.forward()));
    const Vec3 vel3 = body_ ? body_->velocity() : Vec3(0);
    const float speed = glm::dot(flat(vel3), fwd);  // signed, m/s

    // A tap reaches the panel a frame or two later; wait for it before looking at the lever again.
    if (settle_ > 0) {
        --settle_;
        return;
    }
    if (tapping_) {
        workTaps(speed);
        return;
    }
    const size_t legs = r.waypoints.size();
    if (leg_ >= legs) {
        // The end: stand on the brake until stopped, then let go of everything but the brake.
        lift(Throttle);
        lift(Reverse);
        lift(Left);
        lift(Right);
        hold(Brake, r.brake);
        if (std::fabs(speed) < 0.05f) done_ = true;
        return;
    }
    const int legGear = r.gearOfLeg(leg_);
    const bool wantReverse = legGear < 0;
    const bool inReverse = shown(r.leverReverse);

    if (wantReverse != inReverse) {
        lift(Throttle);
        lift(Reverse);
        lift(Left);
        lift(Right);
        if (std::fabs(speed) > 0.2f) {
            hold(Brake, r.brake);
            return;
        }
        lift(Brake);
        fingers_.tap(inReverse ? r.leverReverse : r.leverForward);
        settle_ = 3;
        return;
    }
    const int gear = std::abs(legGear);
    if (gear != gear_) {
        fingers_.tap(r.gearButtons[size_t(gear - 1)]);
        gear_ = gear;
    }

    const bool trailerLeg = wantReverse && r.trailer;
    const Vec2 refPos = trailerLeg ? flat(r.trailer->transform().position()) : pos;
    const Vec2 target = flat(r.waypoints[leg_]);
    const Vec2 from = leg_ > 0 ? flat(r.waypoints[leg_ - 1]) : flat(start_);
    const Vec2 segDir = unit(target - from);
    const Vec2 toTarget = target - refPos;
    const float remaining = glm::length(toTarget);
    const GameObject* endSign = leg_ < r.endWhenShown.size() ? r.endWhenShown[leg_] : nullptr;
    if (remaining < r.arriveRadius || glm::dot(toTarget, segDir) < 0.f || (endSign && shown(endSign))) {
        reached(leg_);
        ++leg_;
        return;
    }

    const Vec2 aim = r.aimPoint(leg_, from, refPos);

    float steer = 0.f;
    if (!wantReverse) {
        steer = angleBetween(fwd, aim - pos) / 25.f;
    } else if (!trailerLeg) {
        // Backing up, a right turn of the wheels swings the tail to the left.
        steer = -angleBetween(-fwd, aim - pos) / 25.f;
    } else {
        // Backing a trailer: choose the hitch angle that turns the trailer towards the aim, then
        // steer the tractor to make that angle.
        const Vec2 tback = -unit(flat(r.trailer->transform().forward()));
        const float trailerError = angleBetween(tback, aim - refPos);
        const float hitch = angleBetween(-fwd, tback);
        const float wantedHitch = std::clamp(trailerError * 1.2f, -28.f, 28.f);
        steer = (wantedHitch - hitch) / 12.f;
    }
    steerTowards(steer);

    // Stop in time for the end of the route or a change of direction.
    const bool stopAhead = leg_ + 1 >= legs || ((r.gearOfLeg(leg_ + 1) < 0) != wantReverse);
    const float stopDistance = speed * speed / (2.f * 1.6f) + 0.8f;
    GameObject* pedal = wantReverse ? r.reverseAccelerator : r.accelerator;
    Control pedalControl = wantReverse ? Reverse : Throttle;
    lift(wantReverse ? Throttle : Reverse);
    if (stopAhead && remaining < stopDistance && std::fabs(speed) > 0.6f) {
        lift(pedalControl);
        hold(Brake, r.brake);
    } else if (wantReverse && -speed > r.reverseSpeed) {
        // Over the reversing speed: coast, and brake if well over.
        lift(pedalControl);
        if (-speed > r.reverseSpeed + 0.8f) hold(Brake, r.brake);
        else lift(Brake);
    } else {
        lift(Brake);
        hold(pedalControl, pedal);
    }
}

}  // namespace tv
