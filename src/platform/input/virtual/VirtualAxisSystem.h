#pragma once
#include "platform/core/Scene.h"

namespace tv {

class Input;

// Moves the virtual axes once a frame, after the UI has delivered this frame's presses (frame step 2),
// so a button pressed this frame already counts in this frame's updates.
class VirtualAxisSystem : public SceneSystem {
public:
    explicit VirtualAxisSystem(Scene& scene);
    int order() const override { return 1000; }
    void beforeFixedSteps() override;

private:
    Scene& scene_;
    Input* input_;
    double lastUnscaled_;
};

}  // namespace tv
