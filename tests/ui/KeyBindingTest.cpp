/*
 * Checks that a key or gamepad button bound to a control works it as a finger would: down holds
 * it, up clicks or toggles it. Input is queued as events and takes effect when a frame runs, so
 * the tests choose how many events fall into one frame. The last test covers names that match no
 * key or button.
 */
#include "UiFixture.h"
#include "platform/core/Log.h"
#include "platform/input/virtual/AxisButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/KeyBinding.h"
#include "platform/ui/Toggle.h"

namespace tv::test {
namespace {

// Bound before the object wakes, as a scene file does.
KeyBinding* bindKey(GameObject* o, const char* key, const char* pad = "") {
    // The object gets back the state it had, so one hidden beforehand stays hidden with its
    // binding in place.
    const bool was = o->activeSelf();
    o->setActive(false);
    auto* k = o->addComponent<KeyBinding>();
    k->key = key;
    k->gamepadButton = pad;
    o->setActive(was);
    return k;
}

TEST_F(UiFixture, BoundKeyHoldsTheButtonLikeAFinger) {
    input->virtualInput().clearFeeds();  // only the button feeds the axis here
    VirtualAxis* vertical = input->virtualAxis("Vertical");
    GameObject* race = rect(canvas, "Race", {400, 0}, {100, 200});
    auto* ab = add<AxisButton>(race);
    // With both speeds at 0 the axis is expected at exactly 1 while held and at exactly 0 one
    // frame after the release, with no ramp.
    ab->responseSpeed = 0;
    ab->returnSpeed = 0;
    auto* button = add<Button>(race);
    Recorder* rec = recorder();
    button->onClick.push_back(bind(rec, "clicked"));
    bindKey(race, "Space");

    key(Key::Space, true);
    frames(3);
    EXPECT_EQ(vertical->value(), 1.f);
    EXPECT_TRUE(button->pressed());
    EXPECT_TRUE(rec->calls.empty());
    key(Key::Space, false);
    frame();
    EXPECT_EQ(vertical->value(), 0.f);
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(rec->calls, std::vector<std::string>{"clicked"});

    // A hidden button's key does nothing.
    race->setActive(false);
    key(Key::Space, true);
    frame();
    key(Key::Space, false);
    frame();
    EXPECT_EQ(rec->calls.size(), 1u);
}

TEST_F(UiFixture, GamepadButtonPressesABoundToggle) {
    GameObject* lamp = rect(canvas, "HeadLights", {0, 0}, {80, 80});
    auto* toggle = add<Toggle>(lamp);
    bindKey(lamp, "", "Y");
    input->pushEvent({InputEventType::GamepadButtonDown, GamepadButton::Y});
    frame();
    // Going down only holds the toggle; it flips on the way up.
    EXPECT_FALSE(toggle->isOn);
    input->pushEvent({InputEventType::GamepadButtonUp, GamepadButton::Y});
    frame();
    EXPECT_TRUE(toggle->isOn);
}

// Swaps two buttons that share a place: each handler hides the button that called it and shows the
// other. The count reveals a double swap, which would leave the pair looking untouched.
class Lever : public Behaviour {
public:
    GameObject* forward = nullptr;
    GameObject* reverse = nullptr;
    int presses = 0;
    static void describe(Describe<Lever>& d) { HANDLER(d, toReverse); HANDLER(d, toForward); }
    void toReverse() {
        ++presses;
        forward->setActive(false);
        reverse->setActive(true);
    }
    void toForward() {
        ++presses;
        forward->setActive(true);
        reverse->setActive(false);
    }
};

TEST_F(UiFixture, OneKeyTapSwapsAPairOnceEvenWithinOneFrame) {
    // The type has to be registered before its handlers can be found by name for the bindings
    // below.
    const TypeInfo& t = engine.types().add<Lever>("Lever");
    auto* lever = scene->createObject("Lever")->addComponent<Lever>();
    GameObject* fwd = rect(canvas, "GareForward", {0, 0}, {100, 100});
    GameObject* rev = rect(canvas, "GareReverse", {0, 0}, {100, 100});
    lever->forward = fwd;
    lever->reverse = rev;
    EventBinding toRev{lever, t.findHandler("toReverse"), {}, false};
    EventBinding toFwd{lever, t.findHandler("toForward"), {}, false};
    add<Button>(fwd)->onClick.push_back(toRev);
    add<Button>(rev)->onClick.push_back(toFwd);
    bindKey(fwd, "R");
    bindKey(rev, "R");
    // Both buttons answer to R, so only one of them may be shown at the start.
    rev->setActive(false);

    // Down and up arrive in the same frame. The click on the forward button shows the reverse one
    // in the middle of it, and if that took the same tap too, presses would be 2 and forward would
    // be back.
    key(Key::R, true);
    key(Key::R, false);
    frame();
    EXPECT_EQ(lever->presses, 1);
    EXPECT_TRUE(rev->activeSelf());
    // Further frames without input must not let the newly shown button act on the old tap.
    frames(2);
    EXPECT_EQ(lever->presses, 1);

    key(Key::R, true);
    frame();
    key(Key::R, false);
    frame();
    EXPECT_EQ(lever->presses, 2);
    EXPECT_TRUE(fwd->activeSelf());
}

TEST_F(UiFixture, UnknownKeyNamesAreLogged) {
    // The capture has to exist before the binding, since the messages are logged while the object
    // is bound.
    LogCapture log;
    GameObject* go = rect(canvas, "Horn", {0, 0}, {80, 80});
    auto* k = bindKey(go, "Hooter", "Paddle9");
    EXPECT_TRUE(log.contains("unknown key \"Hooter\""));
    EXPECT_TRUE(log.contains("unknown gamepad button \"Paddle9\""));
    EXPECT_EQ(k->keyCode(), Key::None);
    EXPECT_EQ(k->gamepadCode(), -1);
    // A name changed after the object woke is looked up again by resolve(), and a lower-case
    // letter is accepted.
    k->key = "h";
    k->resolve();
    EXPECT_EQ(k->keyCode(), Key::H);
}

}  // namespace
}  // namespace tv::test
