#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// Shows a "loading" text beside a scene-loading handler on the same button.
class LoadingShowing : public Behaviour {
public:
    Ref<GameObject> LoadingText;

    static void describe(auto& d) {
        FIELD(d, LoadingText);
        HANDLER(d, OnLevelsPressed);
    }

    void OnLevelsPressed();
};

}  // namespace tv
