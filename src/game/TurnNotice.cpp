#include "game/TurnNotice.h"

#include "platform/core/GameObject.h"
#include "platform/ui/UiSystem.h"

namespace tv {

void TurnNotice::update() {
    // The size the canvases are laid out for, which a started size or a resize both set.
    const Vec2 screen = UiSystem::screenSizeOf(scene());
    const bool upright = screen.y > screen.x;
    if (shown_ == int(upright)) return;
    shown_ = int(upright);
    if (notice) notice->setActive(upright);
}

}  // namespace tv
