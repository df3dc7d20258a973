#include "platform/input/virtual/VirtualAxisSystem.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace tv {

VirtualAxisSystem::VirtualAxisSystem(Scene& scene)
    : scene_(scene), input_(&Input::of(scene.engine())), lastUnscaled_(scene.engine().time().unscaledTime) {}

void VirtualAxisSystem::beforeFixedSteps() {
    // Time's deltaTime still holds last frame's step here, so this frame's is taken from the clock.
    const Time& t = scene_.engine().time();
    const double dt = (t.unscaledTime - lastUnscaled_) * t.effectiveScale();
    lastUnscaled_ = t.unscaledTime;
    input_->virtualInput().update(float(dt), *input_);
}

}  // namespace tv
