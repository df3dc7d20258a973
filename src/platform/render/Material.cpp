/*
 * Turns a material name into colours. A name starting with '#' is parsed as hex, with an optional
 * emissive part after '+'; any other name is looked up in the fixed palette. Both routes end in a
 * new Material returned by value, and a name that fits neither gives nullopt, so the caller
 * decides what an unknown name means.
 */
#include "platform/render/Material.h"

#include <cctype>

namespace tv {

namespace {
constexpr Color rgb(int r, int g, int b, float a = 1) { return {float(r) / 255.f, float(g) / 255.f, float(b) / 255.f, a}; }
constexpr Color kNoGlow{0, 0, 0, 1};
}  // namespace

const std::vector<PaletteEntry>& materialPalette() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<PaletteEntry> palette = {
        {"Default", rgb(180, 180, 176), kNoGlow},
        {"White", rgb(236, 234, 228), kNoGlow},
        {"Black", rgb(30, 30, 32), kNoGlow},
        {"Grass", rgb(112, 160, 70), kNoGlow},
        {"GrassDark", rgb(78, 124, 52), kNoGlow},
        {"Soil", rgb(140, 102, 66), kNoGlow},
        {"SoilWorked", rgb(104, 70, 44), kNoGlow},
        {"SoilWet", rgb(78, 58, 42), kNoGlow},
        {"Road", rgb(212, 190, 146), kNoGlow},
        {"Gravel", rgb(170, 160, 142), kNoGlow},
        {"Bark", rgb(112, 78, 50), kNoGlow},
        {"Wood", rgb(160, 116, 70), kNoGlow},
        {"Leaves", rgb(72, 132, 58), kNoGlow},
        {"LeavesLight", rgb(120, 170, 72), kNoGlow},
        {"Hay", rgb(222, 186, 96), kNoGlow},
        {"Stone", rgb(150, 150, 144), kNoGlow},
        {"Concrete", rgb(190, 186, 176), kNoGlow},
        {"Brick", rgb(168, 78, 58), kNoGlow},
        {"BarnRed", rgb(160, 44, 36), kNoGlow},
        {"Roof", rgb(90, 90, 98), kNoGlow},
        {"Metal", rgb(150, 154, 160), kNoGlow},
        {"Rubber", rgb(34, 34, 36), kNoGlow},
        {"Water", rgb(70, 130, 170, 0.85f), kNoGlow},
        {"Glass", rgb(150, 190, 210, 0.45f), kNoGlow},
        {"PaintRed", rgb(196, 40, 32), kNoGlow},
        {"PaintBlue", rgb(36, 84, 170), kNoGlow},
        {"PaintGreen", rgb(46, 130, 60), kNoGlow},
        {"PaintOrange", rgb(232, 120, 28), kNoGlow},
        {"PaintYellow", rgb(240, 196, 40), kNoGlow},
        {"PaintGrey", rgb(120, 124, 130), kNoGlow},
        {"Lamp", rgb(255, 244, 214), rgb(255, 236, 180)},
        {"LampOff", rgb(200, 200, 190), kNoGlow},
        {"LampRed", rgb(230, 40, 30), rgb(255, 40, 24)},
        {"LampAmber", rgb(255, 160, 30), rgb(255, 150, 20)},
        {"Marker", rgb(255, 214, 60, 0.35f), rgb(255, 190, 40)},
        {"Arrow", rgb(255, 220, 60), rgb(170, 130, 20)},
    };
    return palette;
}

std::optional<Color> parseHexColor(std::string_view t) {
    if (t.empty() || t[0] != '#' || (t.size() != 7 && t.size() != 9)) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        // tolower is undefined for negative values other than EOF, hence the cast for bytes above
        // 127 where char is signed.
        c = char(std::tolower(static_cast<unsigned char>(c)));
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    // Alpha starts at 1 and stays there for the six-digit form, whose loop fills only three
    // channels.
    float v[4] = {1, 1, 1, 1};
    for (size_t k = 0; k < (t.size() - 1) / 2; ++k) {
        int hi = nibble(t[1 + 2 * k]), lo = nibble(t[2 + 2 * k]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Two digits make one channel: "d0" is 13 * 16 + 0 = 208, giving about 0.816.
        v[k] = float(hi * 16 + lo) / 255.f;
    }
    return Color{v[0], v[1], v[2], v[3]};
}

std::optional<Material> materialFromName(std::string_view name) {
    if (!name.empty() && name[0] == '#') {
        size_t plus = name.find('+');
        // Without a '+', npos makes substr take the whole name. In "#ffd080+#ffb040" the '+' is at
        // 7, so the base is "#ffd080" and the glow text starts at 8.
        auto base = parseHexColor(name.substr(0, plus));
        if (!base) return std::nullopt;
        Color glow = kNoGlow;
        if (plus != std::string_view::npos) {
            auto e = parseHexColor(name.substr(plus + 1));
            // A bad glow rejects the whole name, even when the base colour parsed.
            if (!e) return std::nullopt;
            glow = *e;
        }
        return Material(*base, glow);
    }
    // The match is exact and case-sensitive: "grass" does not find "Grass".
    for (const PaletteEntry& p : materialPalette())
        if (name == p.name) return Material(p.color, p.emissive);
    return std::nullopt;
}

}  // namespace tv
