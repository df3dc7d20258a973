#pragma once

namespace tv {

class TypeRegistry;

// The UI's scene components: Canvas, RectTransform, UiImage, Text, Button, Toggle, Slider,
// PointerEventRelay, KeyBinding.
void registerUiTypes(TypeRegistry& types);

}  // namespace tv
