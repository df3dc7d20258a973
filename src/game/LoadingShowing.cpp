/*
 * Turns the loading text on; nothing here hides it again.
 */
#include "game/LoadingShowing.h"

#include "platform/core/GameObject.h"

namespace tv {

void LoadingShowing::OnLevelsPressed() {
    if (LoadingText) LoadingText->setActive(true);
}

}  // namespace tv
