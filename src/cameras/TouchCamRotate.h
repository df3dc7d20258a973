#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class Camera;
class Input;
class GameObject;

// A plain orbit: while the pointer is held, dragging across the whole screen turns `cam` half way
// round `target`, 10 units from it; the pitch is not limited.
class TouchCamRotate : public Behaviour {
public:
    Camera* cam = nullptr;
    GameObject* target = nullptr;  // its transform is what is circled

    static void describe(auto& d) {
        FIELD(d, cam);
        FIELD(d, target);
    }

    void start() override;
    void update() override;

private:
    Vec3 previousPosition{0};
    Input* input_ = nullptr;
};

}  // namespace tv
