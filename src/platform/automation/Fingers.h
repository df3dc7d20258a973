#pragma once
#include <array>
#include <cstdint>

#include "platform/core/Math.h"

namespace tv {

class Engine;
class GameObject;

// Synthetic fingers for bots: each slot holds one UI object down at its centre through the same
// touch events a player's finger makes, so the UI hit-tests them and the buttons do the rest.
class Fingers {
public:
    static constexpr int kSlots = 16;

    // `idBase` keeps these fingers' ids clear of the backend's and of other bots'.
    Fingers(Engine& engine, int64_t idBase) : engine_(engine), idBase_(idBase) {}

    // Holds `target` with finger `slot` (moving the finger if it held something else). Nothing
    // happens when the target is hidden or has no area on screen.
    void hold(int slot, GameObject* target);
    // Puts finger `slot` down on `target` at the screen point `at`, or, already down on it, moves it
    // there (a drag).
    void holdAt(int slot, GameObject* target, Vec2 at);
    void lift(int slot);
    void liftAll();
    // Forgets every finger without sending anything (their scene is gone).
    void forget();
    // Presses and releases `target` at once.
    void tap(GameObject* target);

    bool holding(int slot) const { return fingers_[size_t(slot)].down; }
    Vec2 position(int slot) const { return fingers_[size_t(slot)].at; }
    // The screen point at the middle of a UI object, and its size on screen.
    Vec2 centreOf(const GameObject& o, Vec2* size = nullptr) const;
    static bool shown(const GameObject* o);

private:
    struct Finger {
        GameObject* target = nullptr;
        Vec2 at{0};
        bool down = false;
    };
    bool screenPoint(const GameObject& o, Vec2& out) const;

    Engine& engine_;
    int64_t idBase_;
    std::array<Finger, kSlots> fingers_{};
    int64_t nextTap_ = 0;
};

}  // namespace tv
