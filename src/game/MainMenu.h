#pragma once
#include <string>

#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// Menu buttons that load a scene by name behind a loading indicator, and quit.
class MainMenu : public Behaviour {
public:
    Ref<GameObject> Loading;

    static void describe(auto& d) {
        FIELD(d, Loading);
        HANDLER(d, LoadLevel);
        HANDLER(d, Exit);
    }

    void LoadLevel(std::string name);
    void Exit();
};

}  // namespace tv
