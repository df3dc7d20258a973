#pragma once
// The UI font: metrics for layout (headless and windowed alike) and signed-distance glyph
// bitmaps for the GL atlas. Loaded from the content folder's fonts/ or the system's DejaVu Sans.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace tv {

// Next code point of UTF-8 text at `i` (advanced past it); U+FFFD for a broken sequence.
uint32_t decodeUtf8(std::string_view s, size_t& i);

class Font {
public:
    Font();
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // The shared UI font, loaded on first use.
    static Font& defaultFont();

    bool load(const std::string& path);
    bool valid() const;

    // Pixels per font unit for an em of `pixelSize` pixels.
    float scale(float pixelSize) const;
    float ascent(float pixelSize) const;
    float descent(float pixelSize) const;  // negative: below the baseline
    // Width of one line, and its height from the lowest descender to the highest ascender.
    Vec2 measure(std::string_view utf8, float pixelSize) const;

    int glyphIndex(uint32_t codepoint) const;
    // Glyph indices run from 0 to glyphCount() - 1.
    int glyphCount() const;
    float advanceUnits(int glyph) const;
    float kernUnits(int glyphA, int glyphB) const;

    struct SdfGlyph {
        int width = 0, height = 0;
        int xoff = 0, yoff = 0;  // from the pen position to the bitmap's top-left, y down
        std::vector<uint8_t> pixels;
    };
    // Distance-field bitmap of a glyph at an em of `bakeSize` pixels. Edge value kSdfEdge,
    // kSdfScale levels per pixel of distance.
    bool glyphSdf(int glyph, float bakeSize, SdfGlyph& out) const;
    static constexpr int kSdfPadding = 6;

    // Distance fields are slow to work out (a start's first screens spend more on them than on
    // anything else), so they are kept in a file between runs: glyphSdf takes a glyph from it when
    // it holds one made from this font at that size. loadGlyphCache reads the file (a missing,
    // stale or damaged one is simply not used); saveGlyphCache writes it when glyphs were added.
    void loadGlyphCache(const std::string& path);
    void saveGlyphCache();
    // Glyphs taken from the cache and worked out since the cache was loaded.
    int glyphsFromCache() const;
    int glyphsWorkedOut() const;
    static constexpr int kSdfEdge = 160;
    static constexpr float kSdfScale = 160.f / 6.f;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tv
