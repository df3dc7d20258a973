/*
 * Lets text commands drive the UI and its input, and check the focus. The command handlers take
 * the split line, with the command word in w[0], and on failure return false with error set.
 * press, release and tap reach an object through the scene's UiSystem, while touches and fingers
 * are pushed into Input as events. The ByName functions turn names into input and return false for
 * an unknown name, without a message.
 */
#include "platform/ui/UiCommands.h"

#include <cmath>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/input/Keys.h"
#include "platform/ui/UiSystem.h"

namespace tv {

namespace {

// Script fingers keep clear of the ids a backend hands out.
constexpr int64_t kScriptFingerBase = int64_t(1) << 40;

// A screen coordinate or finger number: finite and no larger than any screen or finger count
// could be, so nothing downstream overflows.
bool number(const std::string& s, float& out) {
    // The whole string must parse: "12px" stops at the p and is refused. An empty string also
    // leaves end on the terminator, hence the separate test for it, and "nan" or "1e39" parses but
    // is not finite.
    char* end = nullptr;
    out = std::strtof(s.c_str(), &end);
    return !s.empty() && end && *end == 0 && std::isfinite(out) && std::fabs(out) <= 1e6f;
}

// The object at the line's path, or nothing with `error` set.
GameObject* objectAt(Engine& engine, const std::vector<std::string>& w, std::string& error) {
    Scene* scene = engine.scene();
    // The size counts the command word, so 2 means exactly one argument. w[0] is read for the
    // message, so the line must not be empty.
    if (w.size() != 2 || !scene) {
        error = w[0] + " needs an object path and a scene";
        return nullptr;
    }
    GameObject* o = scene->findPath(w[1]);
    if (!o) error = "no object at '" + w[1] + "'";
    return o;
}

bool press(Engine& engine, const std::vector<std::string>& w, std::string& error) {
    GameObject* o = objectAt(engine, w, error);
    if (!o) return false;
    // objectAt() returns an object only when there is a scene, so the scene needs no second check
    // here or in release() and tap().
    if (engine.scene()->system<UiSystem>().holdObject(*o)) return true;
    error = "'" + w[1] + "' could not be pressed";
    return false;
}

bool release(Engine& engine, const std::vector<std::string>& w, std::string& error) {
    GameObject* o = objectAt(engine, w, error);
    if (!o) return false;
    if (engine.scene()->system<UiSystem>().releaseObject(*o)) return true;
    error = "'" + w[1] + "' is not held";
    return false;
}

bool tap(Engine& engine, const std::vector<std::string>& w, std::string& error) {
    GameObject* o = objectAt(engine, w, error);
    if (!o) return false;
    engine.scene()->system<UiSystem>().tap(*o);
    return true;
}

bool touch(Engine& engine, const std::vector<std::string>& w, std::string& error) {
    float x, y;
    if (w.size() != 3 || !number(w[1], x) || !number(w[2], y)) {
        error = "touch needs two numbers";
        return false;
    }
    Input& in = Input::of(engine);
    // Down and up are queued together at one point. They use the base id itself, which finger()
    // never produces, so a touch can't end a finger that is being held.
    in.pushEvent({InputEventType::FingerDown, kScriptFingerBase, {x, y}});
    in.pushEvent({InputEventType::FingerUp, kScriptFingerBase, {x, y}});
    return true;
}

template <InputEventType Type>
bool finger(Engine& engine, const std::vector<std::string>& w, std::string& error) {
    float id, x, y;
    if (w.size() != 4 || !number(w[1], id) || !number(w[2], x) || !number(w[3], y) || id < 0 || id != std::floor(id)) {
        error = w[0] + " needs a finger number (a whole number from 0 to 1000000) and two coordinates";
        return false;
    }
    // Finger 0 becomes base + 1, leaving the base id to touch(). Whole numbers up to 1000000 are
    // exact in a float, so the cast keeps different fingers apart.
    Input::of(engine).pushEvent({Type, kScriptFingerBase + 1 + int64_t(id), {x, y}});
    return true;
}

// The widget the arrow keys and gamepad have focused, as shown ("none" while no focus shows).
bool expectFocus(Engine& engine, const std::vector<std::string>& w, std::string& error) {
    Scene* scene = engine.scene();
    if (w.size() != 2 || !scene) {
        error = "expect-focus needs an object path (or none) and a scene";
        return false;
    }
    const UiSystem& ui = scene->system<UiSystem>();
    // A focus that exists but isn't shown counts as none, so a script can expect "none" while
    // focused() still holds a widget.
    GameObject* f = ui.focusShown() ? ui.focused() : nullptr;
    const std::string shown = f ? f->path() : "none";
    if (shown == w[1]) return true;
    error = "the focus is on " + shown + ", not " + w[1];
    return false;
}

}  // namespace

const ModuleCommands& uiCommands() {
    using T = InputEventType;
    // touch-down / touch-move / touch-up are the same fingers under the names players know.
    static const ModuleCommands table = {
        {"press", 1, 1, press},
        {"release", 1, 1, release},
        {"tap", 1, 1, tap},
        {"touch", 2, 2, touch},
        {"finger-down", 3, 3, finger<T::FingerDown>},
        {"finger-move", 3, 3, finger<T::FingerMove>},
        {"finger-up", 3, 3, finger<T::FingerUp>},
        {"touch-down", 3, 3, finger<T::FingerDown>},
        {"touch-move", 3, 3, finger<T::FingerMove>},
        {"touch-up", 3, 3, finger<T::FingerUp>},
        {"expect-focus", 1, 1, expectFocus},
    };
    return table;
}

// Sets the virtual axis directly, whereas the key and gamepad functions below push an event.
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

bool pushGamepadButtonByName(Engine& engine, const std::string& button, bool down) {
    const int code = gamepadButtonFromName(button);
    // Only a negative code means an unknown name; 0 is passed on as a button.
    if (code < 0) return false;
    Input::of(engine).pushEvent({down ? InputEventType::GamepadButtonDown : InputEventType::GamepadButtonUp, code});
    return true;
}

bool pushGamepadAxisByName(Engine& engine, const std::string& axis, float value) {
    static constexpr std::string_view kAxes[] = {"LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight"};
    // The position in kAxes is sent as the axis code, so "LeftY" goes out as 1. The names must
    // therefore stay in GamepadAxis order; this check catches a differing count but not a changed
    // order.
    static_assert(std::size(kAxes) == GamepadAxis::Count);
    for (size_t i = 0; i < std::size(kAxes); ++i)
        if (kAxes[i] == axis) {
            InputEvent e{InputEventType::GamepadAxis, int64_t(i)};
            e.value.x = value;
            Input::of(engine).pushEvent(e);
            return true;
        }
    return false;
}

}  // namespace tv
