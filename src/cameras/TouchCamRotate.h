#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class Camera;
class Input;
class GameObject;

// A plain orbit: while the pointer is held, dragging across the whole screen turns `cam` half way
// round `target`, 10 units from it; the pitch is not limited. A press that lands on a widget
// (a tile, a button) turns nothing until the pointer is lifted; with `viewArea` set, a press on it
// still counts.
class TouchCamRotate : public Behaviour {
public:
    Ref<Camera> cam;
    Ref<GameObject> target;  // its transform is what is circled
    Ref<GameObject> viewArea;

    static void describe(auto& d) {
        FIELD(d, cam);
        FIELD(d, target);
        FIELD(d, viewArea);
    }

    void start() override;
    void update() override;

private:
    Vec3 previousPosition{0};
    bool onWidget_ = false;  // the press being held went down on a widget
    Input* input_ = nullptr;
};

}  // namespace tv
