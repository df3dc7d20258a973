/*
 * Owns the named axes and turns the state of keys and gamepad axes into holds on them. Each
 * binding becomes a feed that update polls, and the feed's own address is the source under which
 * it holds and releases its axis. The constructor sets up default bindings; clearFeeds drops the
 * bindings while the axes remain.
 */
#include "platform/input/virtual/VirtualInput.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/input/Keys.h"

namespace tv {

VirtualInput::VirtualInput() {
    bindKey("Vertical", Key::W, 1);
    bindKey("Vertical", Key::Up, 1);
    bindKey("Vertical", Key::S, -1);
    bindKey("Vertical", Key::Down, -1);
    bindKey("Horizontal", Key::D, 1);
    bindKey("Horizontal", Key::Right, 1);
    bindKey("Horizontal", Key::A, -1);
    bindKey("Horizontal", Key::Left, -1);
    bindGamepadAxis("Vertical", GamepadAxis::TriggerRight, GamepadAxis::TriggerLeft);
    // The stick reports down as positive.
    bindGamepadAxis("Vertical", GamepadAxis::LeftY, -1, true);
    bindGamepadAxis("Horizontal", GamepadAxis::LeftX);
}

VirtualAxis* VirtualInput::findAxis(std::string_view name) const {
    for (const auto& a : axes_)
        if (a->name() == name) return a.get();
    return nullptr;
}

VirtualAxis* VirtualInput::axis(std::string_view name) {
    if (VirtualAxis* a = findAxis(name)) return a;
    axes_.push_back(std::make_unique<VirtualAxis>(std::string(name)));
    return axes_.back().get();
}

void VirtualInput::bindKey(std::string_view axisName, int key, float value, float responseSpeed, float returnSpeed) {
    keyFeeds_.push_back(std::make_unique<KeyFeed>(KeyFeed{axis(axisName), key, value, responseSpeed, returnSpeed}));
}

void VirtualInput::bindGamepadAxis(std::string_view axisName, int positive, int negative, bool invert, float deadZone) {
    padFeeds_.push_back(std::make_unique<PadFeed>(PadFeed{axis(axisName), positive, negative, invert, deadZone}));
}

void VirtualInput::clearFeeds() {
    // Holds are keyed by the feed's address, so they must go before the feeds are freed; otherwise
    // the axis would stay held with no feed left to release it.
    for (auto& f : keyFeeds_) f->axis->release(f.get());
    for (auto& f : padFeeds_) f->axis->release(f.get());
    keyFeeds_.clear();
    padFeeds_.clear();
}

void VirtualInput::update(float dt, const Input& input) {
    for (auto& fp : keyFeeds_) {
        KeyFeed& f = *fp;
        if (input.getKey(f.key)) f.axis->hold(&f, f.value, f.response, f.ret);
        else if (f.axis->heldBy(&f)) f.axis->release(&f);
    }
    for (auto& fp : padFeeds_) {
        PadFeed& f = *fp;
        float v = input.gamepadAxis(f.positive);
        // Right trigger 0.75 and left trigger 0.25 give 0.5.
        if (f.negative >= 0) v -= input.gamepadAxis(f.negative);
        if (f.invert) v = -v;
        // A value exactly at the dead zone counts as let go. The zero speeds make the axis jump to
        // v without a ramp.
        if (std::fabs(v) > f.deadZone) f.axis->hold(&f, v, 0, 0);
        else if (f.axis->heldBy(&f)) f.axis->release(&f);
    }
    // Runs after both feed loops so this frame's holds and releases already count.
    for (auto& a : axes_) a->update(dt);
}

}  // namespace tv
