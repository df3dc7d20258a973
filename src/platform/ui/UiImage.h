#pragma once
#include <string>
#include <vector>

#include "platform/ui/Graphic.h"

namespace tv {

// A tinted built-in sprite filling the object's rectangle; scenes call it "Image". Sprite None draws
// a plain rectangle.
class UiImage : public Graphic {
public:
    Sprite sprite = Sprite::Rect;

    static void describe(Describe<UiImage>& d);
    void paint(Painter2D& painter, const UiFrame& frame) override;

protected:
    void addPaintKey(PaintKey& key) const override { key.add(sprite); }
};

// The sprite names in enum order, for fields that pick a sprite ("picture" fields).
const std::vector<std::string>& spriteNames();

}  // namespace tv
