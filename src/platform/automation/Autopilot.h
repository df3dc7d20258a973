#pragma once
#include <string>

#include "platform/core/Engine.h"

namespace tv {

class GameObject;
class Scene;

// The script's `bot-drive`, `wait-bot` and `bot-stop` drive whatever bot the game installs here.
// The engine only knows that a bot starts on an object (or on the scene's own route), runs for a
// while and ends; what it presses and why is the game's business.
class Autopilot : public EngineService {
public:
    // Starts on the route carried by `on`, or on the scene's own route when `on` is null. False
    // with `error` (one line, naming what is missing) when there is nothing it can drive.
    virtual bool start(Scene& scene, GameObject* on, std::string& error) = 0;
    // Lifts every finger and forgets the route.
    virtual void stop() = 0;
    virtual bool running() const = 0;
    virtual bool done() const = 0;
};

}  // namespace tv
