#pragma once
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace tv {

// Whether a widget under a finger still counts as the open view: it is the camera's `viewArea`
// or inside it. With no view area, any widget is a control, never the view.
inline bool inViewArea(const GameObject& widget, const GameObject* viewArea) {
    return viewArea && (&widget == viewArea || widget.transform().isChildOf(viewArea->transform()));
}

}  // namespace tv
