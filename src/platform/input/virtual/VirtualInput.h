#pragma once
#include <memory>
#include <string_view>
#include <vector>

#include "platform/input/virtual/VirtualAxis.h"

namespace tv {

class Input;

// The on-screen input package's axes by name, and what feeds them besides on-screen buttons: keys and
// gamepad axes. Axes are made on first use and live as long as the engine, so a pointer taken at start
// stays good across scene loads.
//
// Default feeds: "Vertical" from W/Up (+1), S/Down (-1), the right minus the left trigger and the left
// stick's y; "Horizontal" from D/Right (+1), A/Left (-1) and the left stick's x.
class VirtualInput {
public:
    VirtualInput();
    VirtualInput(const VirtualInput&) = delete;
    VirtualInput& operator=(const VirtualInput&) = delete;

    VirtualAxis* axis(std::string_view name);
    VirtualAxis* findAxis(std::string_view name) const;
    const std::vector<std::unique_ptr<VirtualAxis>>& axes() const { return axes_; }
    // Scripts: jump the axis to `v` and keep it there until set again (0 lets go).
    void setAxis(std::string_view name, float v) { axis(name)->set(v); }

    // While `key` is held the axis moves towards `value` at `responseSpeed` per second.
    void bindKey(std::string_view axisName, int key, float value, float responseSpeed = 3, float returnSpeed = 3);
    // The axis follows gamepad axis `positive` minus gamepad axis `negative` (-1: none), negated when
    // `invert`, while that is beyond the dead zone.
    void bindGamepadAxis(std::string_view axisName, int positive, int negative = -1, bool invert = false,
                         float deadZone = 0.15f);
    void clearFeeds();

    // One frame: device feeds into holds, then every axis moves by `dt` game seconds.
    void update(float dt, const Input& input);

private:
    struct KeyFeed {
        VirtualAxis* axis;
        int key;
        float value, response, ret;
    };
    struct PadFeed {
        VirtualAxis* axis;
        int positive, negative;
        bool invert;
        float deadZone;
    };
    std::vector<std::unique_ptr<VirtualAxis>> axes_;
    // Held through unique_ptr: a feed's address is its hold source.
    std::vector<std::unique_ptr<KeyFeed>> keyFeeds_;
    std::vector<std::unique_ptr<PadFeed>> padFeeds_;
};

}  // namespace tv
