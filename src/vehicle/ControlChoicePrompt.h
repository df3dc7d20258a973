#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// Opens the steering choice by itself until the player has made one, so a first run starts there;
// a menu button opens it again later.
class ControlChoicePrompt : public Behaviour {
public:
    GameObject* page = nullptr;

    static void describe(Describe<ControlChoicePrompt>& d);
    void start() override;
    void Open();
};

}  // namespace tv
