#pragma once
#include <string>

#include "platform/core/Math.h"

namespace tv {

class BotRoute;
class Engine;
class Fingers;
class InputSystem;
class Rigidbody;

// The bot's hands on the vehicle controller's driving screen: the pedal, the brake, the direction
// button, and whichever steering the screen shows (a finger turning the on-screen wheel, the
// arrow buttons, or tilting the phone). Same route, same decisions as on the drive panel; no
// gears to choose, and the speed is held by the pedal since nothing caps it.
class ScreenBot {
public:
    ScreenBot(Engine& engine, Fingers& fingers) : engine_(engine), fingers_(fingers) {}

    // False with `error` when the route lacks a control or the scene has no driving screen.
    bool start(BotRoute& route, std::string& error);
    void stop();
    // Drops the route without touching the fingers (their scene is gone).
    void forget();
    // One decision, before the frame's input is read. Returns false once the drive is over.
    void drive();
    bool done() const { return done_; }
    bool running() const { return route_ && !done_; }
    size_t leg() const { return leg_; }

private:
    enum Slot { Pedal = 0, Brake = 2, Left = 3, Right = 4, Wheel = 5 };
    void steer(float wanted);
    void turnWheel(float wanted);
    void tilt(float wanted);
    void letGo();

    Engine& engine_;
    Fingers& fingers_;
    BotRoute* route_ = nullptr;
    Rigidbody* body_ = nullptr;
    InputSystem* screen_ = nullptr;
    Vec3 start_{0};
    size_t leg_ = 0;
    int settle_ = 0;
    bool done_ = false;
    float fingerAngle_ = 0;  // where the wheel finger is, degrees clockwise from the top
    bool tilting_ = false;
};

}  // namespace tv
