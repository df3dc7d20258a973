#pragma once
// Authored terrain maps, read from content files by the scene loader.
//
// Height maps are 16-bit greyscale PNGs, square, one pixel per height sample: 0 is the terrain's
// base, 65535 its full height. Ground-layer (alpha) maps are 8-bit PNGs, square, one pixel per
// texel: RGBA holds four layers, RGB three; a greyscale image N times as tall as it is wide holds N
// layers stacked from the top (layer 0 first). Pixel rows run along +Z from the terrain's corner.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Asset.h"

namespace tv {

class TerrainHeightmap : public Asset {
public:
    int resolution = 0;              // samples per side
    std::vector<uint16_t> samples;   // [row along Z][column along X], 65535 is the full height

    // Normalised height of sample (col, row), as the terrain holds it.
    float height(int col, int row) const {
        return float(samples[size_t(row) * size_t(resolution) + size_t(col)]) / 65535.f;
    }
};

class TerrainAlphamap : public Asset {
public:
    int resolution = 0;             // texels per side
    int layers = 0;
    std::vector<uint8_t> texels;    // [row along Z][column along X][layer], 255 is weight 1
};

struct TerrainMapLimits {
    static constexpr int kMaxHeightResolution = 4097;
    static constexpr int kMaxAlphaResolution = 4096;
    static constexpr int kMaxLayers = 8;
};

// False with the reason in `error` (not a PNG, wrong bit depth or channels, not square, too big).
bool decodeHeightmap(std::string_view bytes, TerrainHeightmap& out, std::string& error);
bool decodeAlphamap(std::string_view bytes, TerrainAlphamap& out, std::string& error);

// Lets scenes name the maps by their content paths.
void registerTerrainMapFiles(AssetRegistry& assets);

}  // namespace tv
