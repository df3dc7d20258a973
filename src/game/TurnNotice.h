#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// The screens are laid out for a phone held on its side. Held upright (the screen taller than wide)
// a full-screen notice asks the player to turn it, over everything and taking every touch, and goes
// again once the phone is turned back.
class TurnNotice : public Behaviour {
public:
    Ref<GameObject> notice;

    static void describe(auto& d) { FIELD(d, notice); }

    void update() override;

private:
    int shown_ = -1;  // unknown at first
};

}  // namespace tv
