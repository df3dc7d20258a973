#include "platform/ui/UiCommands.h"

#include <cmath>
#include <cstdlib>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace tv {

namespace {

// Script fingers keep clear of the ids a backend hands out.
constexpr int64_t kScriptFingerBase = int64_t(1) << 40;

// A screen coordinate or finger number: finite and no larger than any screen or finger count
// could be, so nothing downstream overflows.
bool number(const std::string& s, float& out) {
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && end && *end == 0 && std::isfinite(out) && std::fabs(out) <= 1e6f;
}

}  // namespace

const std::vector<UiCommand>& uiCommands() {
    static const std::vector<UiCommand> list = {{"press", 1, 1},       {"release", 1, 1},     {"tap", 1, 1},
                                                {"touch", 2, 2},       {"finger-down", 3, 3}, {"finger-move", 3, 3},
                                                {"finger-up", 3, 3},   {"touch-down", 3, 3},  {"touch-move", 3, 3},
                                                {"touch-up", 3, 3}};
    return list;
}

bool runUiCommand(Engine& engine, const std::vector<std::string>& w, std::string& error) {
    if (w.empty()) {
        error = "empty command";
        return false;
    }
    const std::string& cmd = w[0];
    Scene* scene = engine.scene();
    if (cmd == "press" || cmd == "release" || cmd == "tap") {
        if (w.size() != 2 || !scene) {
            error = cmd + " needs an object path and a scene";
            return false;
        }
        GameObject* o = scene->findPath(w[1]);
        if (!o) {
            error = "no object at '" + w[1] + "'";
            return false;
        }
        UiSystem& ui = scene->system<UiSystem>();
        if (cmd == "tap") {
            ui.tap(*o);
            return true;
        }
        if (cmd == "press") {
            if (!ui.holdObject(*o)) error = "'" + w[1] + "' could not be pressed";
            return error.empty();
        }
        if (!ui.releaseObject(*o)) {
            error = "'" + w[1] + "' is not held";
            return false;
        }
        return true;
    }
    Input& in = Input::of(engine);
    if (cmd == "touch" && w.size() == 3) {
        float x, y;
        if (!number(w[1], x) || !number(w[2], y)) {
            error = "touch needs two numbers";
            return false;
        }
        in.pushEvent({InputEventType::FingerDown, kScriptFingerBase, {x, y}});
        in.pushEvent({InputEventType::FingerUp, kScriptFingerBase, {x, y}});
        return true;
    }
    // touch-down / touch-move / touch-up are the same fingers under the names players know.
    const bool down = cmd == "finger-down" || cmd == "touch-down";
    const bool moved = cmd == "finger-move" || cmd == "touch-move";
    const bool up = cmd == "finger-up" || cmd == "touch-up";
    if ((down || moved || up) && w.size() == 4) {
        float id, x, y;
        if (!number(w[1], id) || !number(w[2], x) || !number(w[3], y) || id < 0 || id != std::floor(id)) {
            error = cmd + " needs a finger number (a whole number from 0 to 1000000) and two coordinates";
            return false;
        }
        const InputEventType t = down ? InputEventType::FingerDown
                                 : moved ? InputEventType::FingerMove
                                         : InputEventType::FingerUp;
        in.pushEvent({t, kScriptFingerBase + 1 + int64_t(id), {x, y}});
        return true;
    }
    error = "unknown command '" + cmd + "'";
    return false;
}

bool setAxisByName(Engine& engine, const std::string& axis, float value) {
    VirtualAxis* a = Input::of(engine).virtualInput().findAxis(axis);
    if (!a) return false;
    a->set(value);
    return true;
}

bool pushKeyByName(Engine& engine, const std::string& key, bool down) {
    const int code = keyFromName(key);
    if (code == Key::None) return false;
    Input::of(engine).pushEvent({down ? InputEventType::KeyDown : InputEventType::KeyUp, code});
    return true;
}

}  // namespace tv
