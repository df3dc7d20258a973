#include "platform/ui/Graphic.h"

#include <cstring>

#include "platform/ui/RectTransform.h"

namespace tv {

// Eight bytes at a time: a key is worked out for every graphic on every frame.
PaintKey& PaintKey::bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    auto mix = [this](uint64_t w) {
        h_ = (h_ ^ w) * 0x9E3779B97F4A7C15ull;
        h_ ^= h_ >> 29;
    };
    for (; n >= 8; n -= 8, p += 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        mix(w);
    }
    if (n) {
        uint64_t w = 0;
        std::memcpy(&w, p, n);
        mix(w ^ (uint64_t(n) << 56));
    }
    return *this;
}

Color Graphic::drawColor() const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
}

uint64_t Graphic::paintKey(const UiFrame& frame) const {
    PaintKey k;
    k.add(frame.toScreen).add(frame.min).add(frame.max).add(drawColor());
    addPaintKey(k);
    return k.value();
}

}  // namespace tv
