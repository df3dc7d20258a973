#include "platform/render/Font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <iterator>
#include <unordered_map>

#include "platform/core/Log.h"

#ifndef TV_CONTENT_DIR
#define TV_CONTENT_DIR "content"
#endif

namespace tv {

uint32_t decodeUtf8(std::string_view s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    if (extra < 0) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    ++i;
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (byte(i) & 0x3F);
        ++i;
    }
    return cp;
}

struct Font::Impl {
    std::vector<unsigned char> ttf;
    stbtt_fontinfo info{};
    bool ok = false;
    int ascent = 0, descent = 0, lineGap = 0;
    // Layout runs every frame; the common glyphs skip the cmap search.
    std::array<int, 256> latinGlyph{};
    // The rest of the basic plane in a table made at load, filled as code points are met (-1: not
    // looked up yet), so a label's first unusual sign allocates nothing; beyond it, a map.
    mutable std::vector<int> planeGlyph;
    mutable std::unordered_map<uint32_t, int> otherGlyph;
    std::vector<float> advance;  // by glyph index, read from the font once
    // The kerning table search is the slowest part of laying out a label; pairs repeat every frame.
    // Pairs of printable ASCII live in a table made with the font (NaN until first asked), so a
    // label whose digits change makes no allocation; any other pair goes to the map.
    static constexpr int kAsciiFirst = 32, kAsciiCount = 95;
    std::vector<int> asciiOfGlyph;  // by glyph index: its ASCII slot, or -1
    mutable std::vector<float> asciiKern;
    mutable std::unordered_map<uint64_t, float> kern;

    // Distance fields kept between runs, by bake size and glyph.
    struct Kept {
        float bakeSize;
        int glyph;
        bool operator==(const Kept&) const = default;
    };
    struct KeptHash {
        size_t operator()(const Kept& k) const { return std::hash<float>()(k.bakeSize) * 31 + size_t(k.glyph); }
    };
    mutable std::unordered_map<Kept, SdfGlyph, KeptHash> kept;
    std::string keptPath;
    uint64_t fontHash = 0;
    mutable bool keptChanged = false;
    mutable int fromCache = 0, workedOut = 0;
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

Font& Font::defaultFont() {
    static Font font;
    static bool tried = false;
    if (!tried) {
        tried = true;
        const char* candidates[] = {TV_CONTENT_DIR "/fonts/DejaVuSans.ttf",
                                    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
        bool loaded = false;
        for (const char* path : candidates)
            if (font.load(path)) {
                loaded = true;
                break;
            }
        if (!loaded) logWarning("font: DejaVuSans.ttf not found; text is measured approximately and not drawn");
    }
    return font;
}

bool Font::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto impl = std::make_unique<Impl>();
    impl->ttf = std::move(bytes);
    if (!stbtt_InitFont(&impl->info, impl->ttf.data(), stbtt_GetFontOffsetForIndex(impl->ttf.data(), 0))) return false;
    stbtt_GetFontVMetrics(&impl->info, &impl->ascent, &impl->descent, &impl->lineGap);
    for (int c = 0; c < 256; ++c) impl->latinGlyph[size_t(c)] = stbtt_FindGlyphIndex(&impl->info, c);
    impl->asciiOfGlyph.assign(size_t(std::max(0, impl->info.numGlyphs)), -1);
    for (int c = Impl::kAsciiCount - 1; c >= 0; --c) {
        const int g = impl->latinGlyph[size_t(c + Impl::kAsciiFirst)];
        if (g > 0 && size_t(g) < impl->asciiOfGlyph.size()) impl->asciiOfGlyph[size_t(g)] = c;
    }
    impl->planeGlyph.assign(0x10000, -1);
    impl->advance.resize(size_t(std::max(0, impl->info.numGlyphs)));
    for (int g = 0; g < impl->info.numGlyphs; ++g) {
        int adv = 0, lsb = 0;
        stbtt_GetGlyphHMetrics(&impl->info, g, &adv, &lsb);
        impl->advance[size_t(g)] = float(adv);
    }
    impl->asciiKern.assign(size_t(Impl::kAsciiCount * Impl::kAsciiCount), std::numeric_limits<float>::quiet_NaN());
    impl->ok = true;
    impl_ = std::move(impl);
    return true;
}

bool Font::valid() const { return impl_->ok; }

float Font::scale(float px) const {
    if (!impl_->ok) return px / 2048.f;
    return stbtt_ScaleForMappingEmToPixels(&impl_->info, px);
}

float Font::ascent(float px) const { return impl_->ok ? float(impl_->ascent) * scale(px) : px * 0.76f; }
float Font::descent(float px) const { return impl_->ok ? float(impl_->descent) * scale(px) : px * -0.24f; }

int Font::glyphIndex(uint32_t cp) const {
    if (!impl_->ok) return 0;
    if (cp < 256) return impl_->latinGlyph[cp];
    if (cp < impl_->planeGlyph.size()) {
        int& g = impl_->planeGlyph[cp];
        if (g < 0) g = stbtt_FindGlyphIndex(&impl_->info, int(cp));
        return g;
    }
    auto it = impl_->otherGlyph.find(cp);
    if (it != impl_->otherGlyph.end()) return it->second;
    int g = stbtt_FindGlyphIndex(&impl_->info, int(cp));
    impl_->otherGlyph.emplace(cp, g);
    return g;
}

float Font::advanceUnits(int glyph) const {
    if (!impl_->ok) return 1100;
    return glyph >= 0 && size_t(glyph) < impl_->advance.size() ? impl_->advance[size_t(glyph)] : 0.f;
}

float Font::kernUnits(int a, int b) const {
    if (!impl_->ok || a == 0 || b == 0) return 0;
    const auto& slot = impl_->asciiOfGlyph;
    if (size_t(a) < slot.size() && size_t(b) < slot.size() && slot[size_t(a)] >= 0 && slot[size_t(b)] >= 0) {
        float& k = impl_->asciiKern[size_t(slot[size_t(a)] * Impl::kAsciiCount + slot[size_t(b)])];
        if (std::isnan(k)) k = float(stbtt_GetGlyphKernAdvance(&impl_->info, a, b));
        return k;
    }
    const uint64_t key = (uint64_t(uint32_t(a)) << 32) | uint32_t(b);
    auto it = impl_->kern.find(key);
    if (it != impl_->kern.end()) return it->second;
    const float k = float(stbtt_GetGlyphKernAdvance(&impl_->info, a, b));
    impl_->kern.emplace(key, k);
    return k;
}

Vec2 Font::measure(std::string_view s, float px) const {
    float units = 0;
    int prev = 0;
    for (size_t i = 0; i < s.size();) {
        uint32_t cp = decodeUtf8(s, i);
        if (cp == '\n' || cp == '\r') continue;
        int g = glyphIndex(cp);
        if (prev) units += kernUnits(prev, g);
        units += advanceUnits(g);
        prev = g;
    }
    return {units * scale(px), ascent(px) - descent(px)};
}

int Font::glyphCount() const { return impl_->ok ? impl_->info.numGlyphs : 0; }

bool Font::glyphSdf(int glyph, float bakeSize, SdfGlyph& out) const {
    // The pixels keep their storage: a caller reusing one SdfGlyph allocates only for a bigger one.
    out.width = out.height = out.xoff = out.yoff = 0;
    out.pixels.clear();
    if (!impl_->ok) return false;
    Impl& m = *impl_;
    if (!m.keptPath.empty()) {
        if (auto it = m.kept.find({bakeSize, glyph}); it != m.kept.end()) {
            out.width = it->second.width;
            out.height = it->second.height;
            out.xoff = it->second.xoff;
            out.yoff = it->second.yoff;
            out.pixels.assign(it->second.pixels.begin(), it->second.pixels.end());
            ++m.fromCache;
            return true;
        }
    }
    ++m.workedOut;
    int w = 0, h = 0, xo = 0, yo = 0;
    unsigned char* bmp = stbtt_GetGlyphSDF(&impl_->info, scale(bakeSize), glyph, kSdfPadding, kSdfEdge, kSdfScale, &w,
                                           &h, &xo, &yo);
    if (bmp) {  // a blank glyph (space) has no bitmap
        out.width = w;
        out.height = h;
        out.xoff = xo;
        out.yoff = yo;
        out.pixels.assign(bmp, bmp + size_t(w) * size_t(h));
        stbtt_FreeSDF(bmp, nullptr);
    }
    if (!m.keptPath.empty()) {
        m.kept[{bakeSize, glyph}] = out;
        m.keptChanged = true;
    }
    return true;
}

// ---- the glyph cache file ----
// "TVSDF", a format number, the font's hash and the distance-field constants, then per glyph:
// bake size, glyph index, width, height, offsets, pixels. Little-endian as the machine writes it;
// a file from a machine of the other order fails the header check and is made again.

namespace {
constexpr char kCacheMagic[6] = "TVSDF";
constexpr uint32_t kCacheFormat = 1;

uint64_t hashBytes(const std::vector<unsigned char>& b) {
    uint64_t h = 0xcbf29ce484222325ull ^ b.size();
    size_t i = 0;
    for (; i + 8 <= b.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, &b[i], 8);
        h = (h ^ w) * 0x100000001b3ull;
        h ^= h >> 31;
    }
    for (; i < b.size(); ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    return h;
}

struct CacheHeader {
    char magic[6];
    uint32_t format;
    uint64_t font;
    int32_t padding, edge;
    float scale;
    uint32_t count;
};
struct CacheEntry {
    float bakeSize;
    int32_t glyph, width, height, xoff, yoff;
};
}  // namespace

void Font::loadGlyphCache(const std::string& path) {
    Impl& m = *impl_;
    if (!m.ok || path.empty()) return;
    m.keptPath = path;
    m.kept.clear();
    m.fontHash = hashBytes(m.ttf);
    m.fromCache = m.workedOut = 0;
    m.keptChanged = false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return;
    CacheHeader h{};
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h) || std::memcmp(h.magic, kCacheMagic, sizeof h.magic) != 0 ||
        h.format != kCacheFormat || h.font != m.fontHash || h.padding != kSdfPadding || h.edge != kSdfEdge ||
        h.scale != kSdfScale || h.count > uint32_t(std::max(0, m.info.numGlyphs)) * 4u)
        return;
    std::unordered_map<Impl::Kept, SdfGlyph, Impl::KeptHash> read;
    for (uint32_t i = 0; i < h.count; ++i) {
        CacheEntry e{};
        if (!in.read(reinterpret_cast<char*>(&e), sizeof e)) return;
        // A bitmap is at most a few em across; anything else is a damaged file.
        if (e.glyph < 0 || e.glyph >= m.info.numGlyphs || e.width < 0 || e.height < 0 || e.width > 4096 ||
            e.height > 4096 || !(e.bakeSize > 0 && e.bakeSize < 1024))
            return;
        SdfGlyph g;
        g.width = e.width;
        g.height = e.height;
        g.xoff = e.xoff;
        g.yoff = e.yoff;
        g.pixels.resize(size_t(e.width) * size_t(e.height));
        if (!g.pixels.empty() && !in.read(reinterpret_cast<char*>(g.pixels.data()), std::streamsize(g.pixels.size())))
            return;
        read[{e.bakeSize, e.glyph}] = std::move(g);
    }
    m.kept = std::move(read);
}

void Font::saveGlyphCache() {
    Impl& m = *impl_;
    if (m.keptPath.empty() || !m.keptChanged) return;
    const std::string temp = m.keptPath + ".new";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        CacheHeader h{};
        std::memcpy(h.magic, kCacheMagic, sizeof h.magic);
        h.format = kCacheFormat;
        h.font = m.fontHash;
        h.padding = kSdfPadding;
        h.edge = kSdfEdge;
        h.scale = kSdfScale;
        h.count = uint32_t(m.kept.size());
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        for (const auto& [key, g] : m.kept) {
            const CacheEntry e{key.bakeSize, key.glyph, g.width, g.height, g.xoff, g.yoff};
            out.write(reinterpret_cast<const char*>(&e), sizeof e);
            out.write(reinterpret_cast<const char*>(g.pixels.data()), std::streamsize(g.pixels.size()));
        }
        if (!out) return;
    }
    // Whole or not at all: a run that stops halfway leaves the old file.
    if (std::rename(temp.c_str(), m.keptPath.c_str()) == 0) m.keptChanged = false;
}

int Font::glyphsFromCache() const { return impl_->fromCache; }
int Font::glyphsWorkedOut() const { return impl_->workedOut; }

}  // namespace tv
