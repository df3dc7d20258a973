/*
 * Turns queued device events into input state that holds steady for a whole frame. pushEvent()
 * only stores; beginFrame() clears what lasted one frame, applies the queue in arrival order, then
 * derives the touch list, the pointer and the tilt. Fingers and the left mouse button share one
 * table of contacts, and the contact that goes down while there is no primary becomes the primary,
 * which drives the pointer. Held keys and buttons carry over between frames, while down and up
 * flags last until the next beginFrame().
 */
#include "platform/input/Input.h"

#include <cmath>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/virtual/VirtualAxisSystem.h"

namespace tv {

std::optional<EngineAxis> engineAxisFromName(std::string_view name) {
    if (name == "Mouse X") return EngineAxis::MouseX;
    if (name == "Mouse Y") return EngineAxis::MouseY;
    if (name == "Mouse ScrollWheel") return EngineAxis::MouseScrollWheel;
    return std::nullopt;
}

// Does nothing when the engine has no Input service or no listener is set.
void pointerHandlerGone(Component& handler) {
    if (Input* in = handler.engine().service<Input>())
        if (PointerTargetListener* l = in->pointerTargetListener()) l->pointerTargetGone(handler.gameObject());
}

Input::Input() {
    // Sized once so a frame never allocates: a few hundred events is far more than a frame sees.
    queue_.reserve(256);
    applying_.reserve(256);
    touches_.reserve(kMaxContacts);
    samples_.reserve(256);
}

Input& Input::of(Engine& engine) {
    if (Input* in = engine.service<Input>()) return *in;
    Input& in = engine.addService(std::make_unique<Input>(), ServiceOrder::Input);
    // A scene that is already there when the service is made gets its axis system here.
    if (engine.scene()) in.sceneChanged(*engine.scene());
    return in;
}

// Asking for the system creates it on first use; the returned reference isn't needed.
void Input::sceneChanged(Scene& scene) { scene.system<VirtualAxisSystem>(); }

void Input::pushEvent(const InputEvent& e) { queue_.push_back(e); }

// Folds key codes into one 0 to 1023 bit index: plain codes 0 to 511 map to themselves and
// scancode codes to 512 plus the scancode, so scancode 79 becomes 591. Anything else gives -1,
// which callers treat as a key that is not pressed.
int Input::keyIndex(int key) {
    if (key >= 0 && key < 512) return key;
    if (key & Key::kScancodeBit) {
        const int sc = key & ~Key::kScancodeBit;
        if (sc >= 0 && sc < 512) return 512 + sc;
    }
    return -1;
}

bool Input::getKey(int key) const {
    const int i = keyIndex(key);
    return i >= 0 && keysHeld_[size_t(i)];
}
bool Input::getKeyDown(int key) const {
    const int i = keyIndex(key);
    return i >= 0 && keysDown_[size_t(i)];
}
bool Input::getKeyUp(int key) const {
    const int i = keyIndex(key);
    return i >= 0 && keysUp_[size_t(i)];
}

bool Input::mouseButton(int button) const {
    return button >= 0 && size_t(button) < mouseButtons_.size() && mouseButtons_[size_t(button)];
}

float Input::gamepadAxis(int axis) const {
    return (axis >= 0 && axis < GamepadAxis::Count) ? padAxes_[size_t(axis)] : 0.f;
}
bool Input::gamepadButton(int b) const { return b >= 0 && b < 32 && padHeld_[size_t(b)]; }
bool Input::gamepadButtonDown(int b) const { return b >= 0 && b < 32 && padDown_[size_t(b)]; }
bool Input::gamepadButtonUp(int b) const { return b >= 0 && b < 32 && padUp_[size_t(b)]; }

void Input::setTiltKeys(int left, int right, float g) {
    tiltLeft_ = left;
    tiltRight_ = right;
    tiltG_ = g;
}

// Clears just this frame's press, so later getKeyDown() calls miss it while getKey() still reports
// the key as held.
void Input::consumeKeyDown(int key) {
    const int i = keyIndex(key);
    if (i >= 0) keysDown_.reset(size_t(i));
}

float Input::axis(EngineAxis a) const {
    switch (a) {
        // pointerDelta_ follows the primary contact when there is one, so a finger drag drives the
        // mouse axes too.
        case EngineAxis::MouseX: return pointerDelta_.x * kMouseSensitivity;
        case EngineAxis::MouseY: return pointerDelta_.y * kMouseSensitivity;
        case EngineAxis::MouseScrollWheel: return scroll_.y * kMouseSensitivity;
    }
    return 0;
}

// Contacts that ended this frame are skipped although they still hold a slot, so a finger that
// lifts and lands again within one frame gets a new contact. The mouse has one live contact at
// most, so its source is ignored.
Input::Contact* Input::findContact(bool mouse, int64_t source) {
    for (Contact& c : contacts_)
        if (c.used && c.isMouse == mouse && (mouse || c.source == source) && c.t.phase != TouchPhase::Ended &&
            c.t.phase != TouchPhase::Cancelled)
            return &c;
    return nullptr;
}

// Returns null when the table is full. Contacts that ended this frame still count, as their slots
// are freed at the next beginFrame().
Input::Contact* Input::newContact(bool mouse, int64_t source, Vec2 pos) {
    Contact* slot = nullptr;
    for (Contact& c : contacts_)
        if (!c.used) {
            slot = &c;
            break;
        }
    if (!slot) {
        logWarning("input: more than 16 touches at once; ignoring one");
        return nullptr;
    }
    int id = kMousePointerId;
    if (!mouse || mouseTouch_) {
        // The lowest number no current touch holds, so ids stay small like a phone's.
        for (id = 0;; ++id) {
            bool taken = false;
            // With ids 0 and 2 held the new touch gets 1. An id whose touch ended this frame is
            // still taken, so two touches in one frame's list can't share it.
            for (const Contact& c : contacts_)
                if (c.used && c.t.fingerId == id) taken = true;
            if (!taken) break;
        }
    }
    *slot = Contact{true, mouse, source, nextSerial_++, Touch{id, TouchPhase::Began, pos, Vec2(0), pos}};
    samples_.push_back({PointerAction::Down, id, pos, Vec2(0)});
    // Serial 0 means no primary. A second finger doesn't take over, and when the primary lifts the
    // remaining fingers are not promoted: a new contact in a later frame is needed.
    if (primarySerial_ == 0) {
        primarySerial_ = slot->serial;
        pointerDown_ = true;
    }
    return slot;
}

void Input::contactMoved(Contact& c, Vec2 pos) {
    const Vec2 d = pos - c.t.position;
    if (d == Vec2(0)) return;
    c.t.position = pos;
    // Deltas add up over the frame, so moves of 3 and 4 report 7, while samples_ keeps each step.
    c.t.deltaPosition += d;
    // Began outlasts moves in the same frame, so readers don't miss the start of a touch.
    if (c.t.phase != TouchPhase::Began) c.t.phase = TouchPhase::Moved;
    samples_.push_back({PointerAction::Move, c.t.fingerId, pos, d});
}

// Leaves the slot in use, so readers see the Ended or Cancelled phase for the rest of this frame.
void Input::contactEnded(Contact& c, Vec2 pos, bool cancelled) {
    const Vec2 d = pos - c.t.position;
    c.t.position = pos;
    c.t.deltaPosition += d;
    c.t.phase = cancelled ? TouchPhase::Cancelled : TouchPhase::Ended;
    samples_.push_back({cancelled ? PointerAction::Cancel : PointerAction::Up, c.t.fingerId, pos, d});
    if (c.serial == primarySerial_) pointerUp_ = true;
}

void Input::apply(const InputEvent& e) {
    switch (e.type) {
        case InputEventType::FingerDown:
            keyboardInUse_ = false;
            navigationInUse_ = false;
            // A second down for a finger already in contact counts as a move, which keeps one
            // contact per finger.
            if (Contact* c = findContact(false, e.id)) contactMoved(*c, e.position);
            else newContact(false, e.id, e.position);
            break;
        case InputEventType::FingerMove:
            if (Contact* c = findContact(false, e.id)) contactMoved(*c, e.position);
            break;
        case InputEventType::FingerUp:
        case InputEventType::FingerCancel:
            if (Contact* c = findContact(false, e.id))
                contactEnded(*c, e.position, e.type == InputEventType::FingerCancel);
            break;
        case InputEventType::MouseDown:
            // Button events carry a position too, so motion that arrives with a click is counted
            // as well.
            mouseMoved_ += e.position - mousePos_;
            mousePos_ = e.position;
            if (e.id >= 0 && size_t(e.id) < mouseButtons_.size()) mouseButtons_[size_t(e.id)] = true;
            if (e.id == MouseButton::Left) navigationInUse_ = false;
            // Other buttons set their held flag but create no contact and don't move the pointer's
            // down state.
            if (e.id == MouseButton::Left && !findContact(true, 0)) newContact(true, 0, e.position);
            break;
        case InputEventType::MouseMove:
            mouseMoved_ += e.position - mousePos_;
            mousePos_ = e.position;
            if (Contact* c = findContact(true, 0)) contactMoved(*c, e.position);
            break;
        case InputEventType::MouseUp:
            mouseMoved_ += e.position - mousePos_;
            mousePos_ = e.position;
            if (e.id >= 0 && size_t(e.id) < mouseButtons_.size()) mouseButtons_[size_t(e.id)] = false;
            if (e.id == MouseButton::Left)
                if (Contact* c = findContact(true, 0)) contactEnded(*c, e.position, false);
            break;
        case InputEventType::MouseWheel: scroll_ += e.delta; break;
        case InputEventType::KeyDown: {
            const int i = keyIndex(int(e.id));
            // Repeated downs from a held key are dropped here, so getKeyDown() is true for the
            // first one only. A press and release in one frame sets both the down and up flags and
            // leaves the key not held.
            if (i >= 0 && !keysHeld_[size_t(i)]) {
                keysHeld_.set(size_t(i));
                keysDown_.set(size_t(i));
                anyKeyDown_ = true;
                keyboardInUse_ = true;
                if (e.id == Key::Up || e.id == Key::Down || e.id == Key::Left || e.id == Key::Right)
                    navigationInUse_ = true;
            }
            break;
        }
        case InputEventType::KeyUp: {
            const int i = keyIndex(int(e.id));
            if (i >= 0 && keysHeld_[size_t(i)]) {
                keysHeld_.reset(size_t(i));
                keysUp_.set(size_t(i));
            }
            break;
        }
        case InputEventType::Accelerometer: sensor_ = e.value; break;
        case InputEventType::GamepadAxis:
            if (e.id >= 0 && e.id < GamepadAxis::Count) padAxes_[size_t(e.id)] = clampf(e.value.x, -1.f, 1.f);
            // Past half deflection the stick counts as navigation. Letting it return to centre
            // doesn't clear the flag; a finger or a left click does.
            if ((e.id == GamepadAxis::LeftX || e.id == GamepadAxis::LeftY) && std::fabs(e.value.x) > 0.5f)
                navigationInUse_ = true;
            break;
        case InputEventType::GamepadButtonDown:
            if (e.id >= 0 && e.id < 32 && !padHeld_[size_t(e.id)]) {
                padHeld_.set(size_t(e.id));
                padDown_.set(size_t(e.id));
                navigationInUse_ = true;
            }
            break;
        case InputEventType::GamepadButtonUp:
            if (e.id >= 0 && e.id < 32 && padHeld_[size_t(e.id)]) {
                padHeld_.reset(size_t(e.id));
                padUp_.set(size_t(e.id));
            }
            break;
        case InputEventType::WindowResized:
            // A zero or negative size is ignored and the last usable screen size stays.
            if (e.position.x > 0 && e.position.y > 0) screen_ = e.position;
            break;
        case InputEventType::Quit: quitSeen_ = true; break;
        case InputEventType::FocusLost: focusLost_ = true; break;
    }
}

void Input::beginFrame() {
    // Last frame's ended touches leave; the rest start the frame stationary.
    for (Contact& c : contacts_) {
        if (!c.used) continue;
        if (c.t.phase == TouchPhase::Ended || c.t.phase == TouchPhase::Cancelled) {
            // The primary is given up one frame after it ends, so the pointer can still report its
            // final position and delta.
            if (c.serial == primarySerial_) primarySerial_ = 0;
            c.used = false;
            continue;
        }
        c.t.phase = TouchPhase::Stationary;
        c.t.deltaPosition = Vec2(0);
    }
    samples_.clear();
    keysDown_.reset();
    keysUp_.reset();
    padDown_.reset();
    padUp_.reset();
    anyKeyDown_ = false;
    quitSeen_ = false;
    focusLost_ = false;
    pointerDown_ = pointerUp_ = false;
    scroll_ = mouseMoved_ = Vec2(0);

    // The swap leaves queue_ empty, because applying_ was cleared last frame, and both vectors
    // keep their reserved storage.
    applying_.swap(queue_);
    for (const InputEvent& e : applying_) apply(e);
    applying_.clear();

    // Touches in the order they went down (a handful, so insertion order by serial is cheap).
    touches_.clear();
    // Each pass picks the smallest serial above the last one taken: 5, 3, 9 come out as 3, 5, 9.
    // The mouse contact is left out unless mouseTouch_ is set. This runs after the events so the
    // copies hold the final phases.
    uint64_t last = 0;
    for (;;) {
        const Contact* next = nullptr;
        for (const Contact& c : contacts_)
            if (c.used && c.serial > last && (!c.isMouse || mouseTouch_) && (!next || c.serial < next->serial))
                next = &c;
        if (!next) break;
        touches_.push_back(next->t);
        last = next->serial;
    }

    const Contact* primary = nullptr;
    for (const Contact& c : contacts_)
        if (c.used && c.serial == primarySerial_) primary = &c;
    if (primary) {
        // In the frame the primary ends, held is already false while position and delta still come
        // from it.
        pointerHeld_ = primary->t.phase != TouchPhase::Ended && primary->t.phase != TouchPhase::Cancelled;
        pointerPos_ = primary->t.position;
        pointerDelta_ = primary->t.deltaPosition;
    } else {
        pointerHeld_ = false;
        // With no contact the pointer follows the hovering mouse. Its position changes only if the
        // mouse moved, so after a finger lifts it stays where the finger was instead of jumping to
        // the cursor.
        pointerDelta_ = mouseMoved_;
        if (mouseMoved_ != Vec2(0)) pointerPos_ = mousePos_;
    }

    // Rebuilt from zero each frame; holding both keys cancels out.
    tilt_ = Vec3(0);
    if (getKey(tiltLeft_)) tilt_.x -= tiltG_;
    if (getKey(tiltRight_)) tilt_.x += tiltG_;
}

}  // namespace tv
