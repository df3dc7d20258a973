#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace tv {

class GameObject;

// A screen (or a card over one) whose buttons a player without a touch screen moves between: the
// arrow keys, a gamepad's D-pad or left stick move a highlighted focus to the nearest pressable
// widget in that direction, Enter or the pad's A presses it, and a left or right push changes a
// focused slider. The focus shows from the first such key or pad button and hides at the next touch
// or mouse press, so a touch player never sees it. Of several areas shown at once the one drawn on
// top is in charge (a card over its screen). Arrows and the D-pad are not for key bindings here.
class FocusArea : public Component {
public:
    // When the area comes up the first of these that can be pressed is focused; else the widget
    // Enter presses, else the first in order.
    std::vector<Ref<GameObject>> preferred;
    Color highlightColor{1.0f, 0.86f, 0.30f, 1.0f};

    static void describe(Describe<FocusArea>& d);
    void onEnable() override;
    void onDisable() override;
};

}  // namespace tv
