/*
 * Draws one tinted sprite across the object's frame and registers its editable fields, the sprite
 * as a named choice.
 */
#include "platform/ui/UiImage.h"

#include "platform/ui/RectTransform.h"

namespace tv {

const std::vector<std::string>& spriteNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        // Needs Sprite values to run from 0 to Count without gaps.
        for (int i = 0; i < int(Sprite::Count); ++i) n.emplace_back(spriteName(Sprite(i)));
        return n;
    }();
    return names;
}

void UiImage::describe(Describe<UiImage>& d) {
    FIELD(d, color);
    FIELD(d, raycastTarget);
    d.enumField<&UiImage::sprite>("sprite", spriteNames());
}

void UiImage::paint(Painter2D& painter, const UiFrame& frame) {
    const Color c = drawColor();
    // At zero alpha nothing would show, so no sprite is queued.
    if (c.a <= 0) return;
    painter.sprite(sprite == Sprite::None ? Sprite::Rect : sprite, frame.corners(), c);
}

}  // namespace tv
