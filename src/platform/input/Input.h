#pragma once
#include <array>
#include <bitset>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/input/InputEvent.h"
#include "platform/input/PointerEventData.h"
#include "platform/input/Keys.h"
#include "platform/input/Touch.h"
#include "platform/input/virtual/VirtualInput.h"

namespace tv {

// The engine's named axes that gameplay reads by enum; engineAxisFromName maps scene names.
enum class EngineAxis : uint8_t { MouseX, MouseY, MouseScrollWheel };
// "Mouse X", "Mouse Y", "Mouse ScrollWheel".
std::optional<EngineAxis> engineAxisFromName(std::string_view name);

// Touches, the primary pointer, keys, gamepad, accelerometer and the named axes, as of this frame.
// The window backend, tests and automation hand it InputEvents; beginFrame (frame step 1) applies
// the queued events in order.
class Input : public EngineService {
public:
    Input();
    // The engine's Input. The set-up installs it; a bare engine (a test's) gets one on first use.
    static Input& of(Engine& engine);

    void pushEvent(const InputEvent& e);
    void beginFrame() override;
    void sceneChanged(Scene& scene) override;

    // ---- touches: fingers, and the left mouse button unless switched off ----
    int touchCount() const { return int(touches_.size()); }
    // i in 0 ... touchCount() - 1, in the order the touches went down.
    const Touch& touch(int i) const { return touches_[size_t(i)]; }
    const std::vector<Touch>& touches() const { return touches_; }
    void setMouseActsAsTouch(bool on) { mouseTouch_ = on; }
    bool mouseActsAsTouch() const { return mouseTouch_; }

    // ---- the primary pointer: the left mouse button, or the first finger down ----
    Vec2 pointerPosition() const { return pointerPos_; }
    Vec2 pointerDelta() const { return pointerDelta_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerWentDown() const { return pointerDown_; }
    bool pointerWentUp() const { return pointerUp_; }

    // ---- mouse ----
    Vec2 mousePosition() const { return mousePos_; }
    bool mouseButton(int button) const;
    // Scroll this frame, in wheel notches (y up is positive).
    Vec2 mouseScrollDelta() const { return scroll_; }

    // ---- keyboard: SDL keycode values, see Keys.h ----
    bool getKey(int key) const;      // held
    bool getKeyDown(int key) const;  // went down this frame
    bool getKeyUp(int key) const;    // went up this frame
    bool anyKeyDown() const { return anyKeyDown_; }
    // A key went down since the last finger touched the screen: key hints are worth showing.
    bool keyboardInUse() const { return keyboardInUse_; }
    // An arrow key, a gamepad button or a push of the left stick came since the last finger or mouse
    // press: a focus moved by them is worth showing.
    bool navigationInUse() const { return navigationInUse_; }

    // ---- gamepad (the first one) ----
    float gamepadAxis(int axis) const;  // sticks -1 ... 1, triggers 0 ... 1
    bool gamepadButton(int button) const;
    bool gamepadButtonDown(int button) const;
    bool gamepadButtonUp(int button) const;

    // ---- accelerometer, in units of gravity: the device's reading plus any key tilt ----
    Vec3 acceleration() const { return sensor_ + tilt_; }
    void setAcceleration(Vec3 g) { sensor_ = g; }
    // While `left` / `right` is held, x tilts by -g / +g (defaults Z and X, 0.2 g).
    void setTiltKeys(int left, int right, float g);

    // ---- named axes: pointer movement in pixels x 0.1, wheel notches x 0.1 ----
    float axis(EngineAxis a) const;
    static constexpr float kMouseSensitivity = 0.1f;

    // ---- screen, in pixels; the backend keeps it current (WindowResized carries it in position) ----
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 s) { screen_ = s; }

    // Pointer downs, moves and ups of this frame in the order they happened; the UI dispatches these.
    // The mouse appears here whether or not it acts as a touch.
    const std::vector<PointerSample>& pointerSamples() const { return samples_; }

    // A quit request (window closed) came in this frame.
    bool quitEventSeen() const { return quitSeen_; }
    // The game lost the player's attention this frame (focus, minimised, sent to the background).
    bool focusLost() const { return focusLost_; }
    // Takes back this frame's press of a key that something already answered (an advert closed by
    // Escape), so no button bound to the key hears it; the key reads as held until it comes up.
    void consumeKeyDown(int key);

    // ---- the on-screen input package ----
    VirtualInput& virtualInput() { return virtual_; }
    const VirtualInput& virtualInput() const { return virtual_; }
    VirtualAxis* virtualAxis(std::string_view name) { return virtual_.axis(name); }
    void setAxis(std::string_view name, float value) { virtual_.setAxis(name, value); }

    // The UI listens for pointer handlers going away (see pointerHandlerGone).
    void setPointerTargetListener(PointerTargetListener* l) { targetListener_ = l; }
    PointerTargetListener* pointerTargetListener() const { return targetListener_; }

    static constexpr int kMaxContacts = 16;

private:
    struct Contact {
        bool used = false;
        bool isMouse = false;
        int64_t source = 0;  // backend finger id
        uint64_t serial = 0;
        Touch t;
    };
    static int keyIndex(int key);
    Contact* findContact(bool mouse, int64_t source);
    Contact* newContact(bool mouse, int64_t source, Vec2 pos);
    int pointerIdOf(const Contact& c) const;
    void contactMoved(Contact& c, Vec2 pos);
    void contactEnded(Contact& c, Vec2 pos, bool cancelled);
    void apply(const InputEvent& e);

    std::vector<InputEvent> queue_, applying_;
    std::array<Contact, kMaxContacts> contacts_{};
    uint64_t nextSerial_ = 1;
    std::vector<Touch> touches_;
    std::vector<PointerSample> samples_;
    bool mouseTouch_ = true;

    uint64_t primarySerial_ = 0;
    Vec2 pointerPos_{0}, pointerDelta_{0};
    bool pointerHeld_ = false, pointerDown_ = false, pointerUp_ = false;

    Vec2 mousePos_{0}, mouseMoved_{0}, scroll_{0};
    std::array<bool, 4> mouseButtons_{};
    bool mouseMovedThisFrame_ = false;

    static constexpr int kKeySlots = 1024;
    std::bitset<kKeySlots> keysHeld_, keysDown_, keysUp_;
    bool anyKeyDown_ = false;
    bool keyboardInUse_ = false;
    bool navigationInUse_ = false;

    std::array<float, GamepadAxis::Count> padAxes_{};
    std::bitset<32> padHeld_, padDown_, padUp_;

    Vec3 sensor_{0}, tilt_{0};
    int tiltLeft_ = Key::Z, tiltRight_ = Key::X;
    float tiltG_ = 0.2f;

    Vec2 screen_{1280, 720};
    bool quitSeen_ = false;
    bool focusLost_ = false;
    VirtualInput virtual_;
    PointerTargetListener* targetListener_ = nullptr;
};

}  // namespace tv
