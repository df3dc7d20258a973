#pragma once
// Authored terrain maps, read from content files by the scene loader.
//
// A map is a terrain map file (the generator writes these: loading one is a copy or a fill) or a
// PNG (handy for hand-made maps). Either is square, one sample per height or texel per ground
// layer, rows along +Z from the terrain's corner, columns along +X.
//
// Terrain map file, little-endian: "TVTM", a kind byte ('H' heights, 'G' ground layers), version
// 1, the layer count (1 for heights), the encoding (0; 1 for the browser's smaller heights), the
// resolution (uint32), the length N (uint32) of a note that follows (the generator's recipe), N
// bytes of note, then the body. Heights: the resolution squared uint16 samples; encoding 1 holds
// them as a zlib stream of differences from the sample one row before (the first row as it is).
// Ground layers: runs of equal texels, each a uint32 count and one weight byte per layer, the
// counts adding up to the resolution squared; nothing may follow.
//
// PNG height maps are 16-bit greyscale; PNG ground-layer maps are 8-bit, RGBA holding four layers,
// RGB three, or a greyscale image N times as tall as it is wide holding N layers stacked from the
// top (layer 0 first). Heights: 0 is the terrain's base, 65535 its full height; weights: 255 is 1.
#include <cstdint>
#include <memory>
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

// Shared so a terrain can keep the texels it has not turned into weights yet.
class TerrainAlphamap : public Asset, public std::enable_shared_from_this<TerrainAlphamap> {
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

// False with the reason in `error` (neither format, cut short, wrong bit depth or channels, not square,
// too big).
bool decodeHeightmap(std::string_view bytes, TerrainHeightmap& out, std::string& error);
bool decodeAlphamap(std::string_view bytes, TerrainAlphamap& out, std::string& error);

// Lets scenes name the maps by their content paths.
void registerTerrainMapFiles(AssetRegistry& assets);

}  // namespace tv
