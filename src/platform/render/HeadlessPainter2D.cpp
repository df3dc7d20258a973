/*
 * Text is measured with the shared default font, so the first call may load it.
 */
#include "platform/render/HeadlessPainter2D.h"

#include "platform/render/Font.h"

namespace tv {

Vec2 HeadlessPainter2D::measureText(std::string_view utf8, float pixelSize) {
    return Font::defaultFont().measure(utf8, pixelSize);
}

}  // namespace tv
