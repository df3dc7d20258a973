#include "platform/ui/RegisterUi.h"

#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/KeyBinding.h"
#include "platform/ui/PointerEventRelay.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace tv {

void registerUiTypes(TypeRegistry& types) {
    types.add<Canvas>("Canvas");
    types.add<RectTransform>("RectTransform");
    types.add<UiImage>("Image");
    types.add<Text>("Text");
    types.add<Button>("Button");
    types.add<Toggle>("Toggle");
    types.add<Slider>("Slider");
    types.add<PointerEventRelay>("PointerEventRelay");
    types.add<KeyBinding>("KeyBinding");
}

}  // namespace tv
