#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"

namespace tv {

// Surface colour shared by every renderer that names the material: changing it shows on all of
// them at the next frame. Alpha below 1 draws the surface see-through (light pillars, glass).
//
// Scenes name materials as assets:
//   - a colour, "#rrggbb" or "#rrggbbaa", optionally with an emissive part: "#ffd080+#ffb040";
//   - a palette name of the game's look ("Grass", "Soil", "Road", "Bark", "Leaves", "Lamp", ...,
//     see materialPalette());
//   - any other name: the material starts mid-grey and a MaterialLibrary in the scene gives it
//     its colours when it wakes (paint choices, level-specific colours).
class Material : public Asset {
public:
    Material() = default;
    Material(Color color, Color emissive = {0, 0, 0, 1}) : color_(color), emissive_(emissive) {}

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // Added to the lit colour; lamps glow with it whatever the light.
    Color emissive() const { return emissive_; }
    void setEmissive(Color c) { emissive_ = c; }
    bool transparent() const { return color_.a < 0.999f; }

private:
    Color color_{0.7f, 0.7f, 0.7f, 1};
    Color emissive_{0, 0, 0, 1};
};

struct PaletteEntry {
    const char* name;
    Color color;
    Color emissive;
};
// The named colours of the look.
const std::vector<PaletteEntry>& materialPalette();

// Parses a material name as described above; nullopt when it is neither a colour nor a palette name.
std::optional<Material> materialFromName(std::string_view name);
// "#rrggbb" / "#rrggbbaa".
std::optional<Color> parseHexColor(std::string_view text);

}  // namespace tv
