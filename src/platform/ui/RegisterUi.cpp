/*
 * Adds the UI's component types to the TypeRegistry it is given and keeps no state of its own.
 */
#include "platform/ui/RegisterUi.h"

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusArea.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/KeyBinding.h"
#include "platform/ui/PointerEventRelay.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RowLayout.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace tv {

void registerUiTypes(TypeRegistry& types) {
    TV_REGISTER(types, Canvas);
    TV_REGISTER(types, RectTransform);
    // Registered under a name that differs from the class name, so a lookup by name has to use
    // Image, not UiImage.
    types.add<UiImage>("Image");
    TV_REGISTER(types, Text);
    TV_REGISTER(types, Button);
    TV_REGISTER(types, Toggle);
    TV_REGISTER(types, Slider);
    TV_REGISTER(types, PointerEventRelay);
    TV_REGISTER(types, KeyBinding);
    TV_REGISTER(types, RowLayout);
    TV_REGISTER(types, FocusArea);
}

}  // namespace tv
