#pragma once
#include <vector>

#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// Opens the steering choice by itself until the player has made one, so a first run starts there;
// a menu button opens it again later, with the layout in use marked.
class ControlChoicePrompt : public Behaviour {
public:
    Ref<GameObject> page;
    // marks[i] is shown on the page while the stored choice is choices[i], the others hidden.
    std::vector<Ref<GameObject>> marks;
    std::vector<int> choices;

    static void describe(Describe<ControlChoicePrompt>& d);
    void start() override;
    void Open();

private:
    void markChoice();
};

}  // namespace tv
