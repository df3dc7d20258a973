#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// On the tractor: touching an obstacle tagged "GameOver" shows the game-over panel at once.
class Collutionfailed : public Behaviour {
public:
    Ref<GameObject> gameovercanvas;
    Ref<GameObject> canvasdrive;

    static void describe(auto& d) {
        FIELD(d, gameovercanvas);
        FIELD(d, canvasdrive);
    }

    void onCollisionEnter(const Collision& collision) override;
};

}  // namespace tv
