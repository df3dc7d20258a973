/*
 * Maps sprites to names and back through one table indexed by the enum's value; a value or name
 * not in it falls back to None.
 */
#include <string_view>

#include "platform/render/Painter2D.h"

namespace tv {

namespace {
constexpr const char* kSpriteNames[] = {"None",   "Rect",     "RoundedRect", "Circle", "Ring", "ArrowLeft",
                                        "ArrowRight", "ArrowUp", "ArrowDown", "Pedal", "Knob", "Wheel",
                                        "Lamp",   "Camera",   "Trumpet",        "Check", "Cross", "TurnLeft", "TurnRight", "Pause"};
// This checks the count only; the names must also stand in the enum's order.
static_assert(std::size(kSpriteNames) == size_t(Sprite::Count));
}  // namespace

const char* spriteName(Sprite s) {
    size_t i = size_t(s);
    return i < std::size(kSpriteNames) ? kSpriteNames[i] : "None";
}

Sprite spriteFromName(std::string_view name) {
    for (size_t i = 0; i < std::size(kSpriteNames); ++i)
        if (name == kSpriteNames[i]) return Sprite(i);
    return Sprite::None;
}

}  // namespace tv
