/*
 * Registers the area with the scene's UiSystem on enable and removes it on disable, if that system
 * is still found.
 */
#include "platform/ui/FocusArea.h"

#include "platform/core/Scene.h"
#include "platform/ui/UiSystem.h"

namespace tv {

void FocusArea::describe(Describe<FocusArea>& d) {
    FIELD(d, preferred);
    FIELD(d, highlightColor);
}

void FocusArea::onEnable() { scene().system<UiSystem>().addFocusArea(this); }

void FocusArea::onDisable() {
    if (auto* ui = scene().findSystem<UiSystem>()) ui->removeFocusArea(this);
}

}  // namespace tv
