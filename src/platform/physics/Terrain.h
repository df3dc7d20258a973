#pragma once
#include <vector>

#include "platform/core/Component.h"
#include "platform/physics/TerrainData.h"
#include "platform/physics/TerrainMaps.h"

namespace tv {

// A height-map terrain. Its object's position is the terrain's corner (the smallest x and z, and
// the base height); rotation and scale are ignored. The maps are made when the terrain wakes, and
// again by rebuild(): from the authored map files where the scene names them, otherwise from the
// procedural fields below; after that gameplay edits them in blocks through terrainData(). A map
// file brings its own resolution (and layer count), which then replaces heightmapResolution
// (alphamapResolution, alphaLayers). Collision comes from a TerrainCollider on the same object.
class Terrain : public Component {
public:
    Vec3 size{200, 50, 200};         // metres: width (x), full height (y), length (z)
    int heightmapResolution = 513;   // samples per side
    int alphamapResolution = 512;    // texels per side
    int alphaLayers = 4;
    float baseHeight = 0.2f;         // starting height, normalised; the room below is for digging
    float edgeHillHeight = 0;        // normalised rise towards the edges (hills at the border)
    float edgeHillWidth = 20;        // metres from the edge over which the rise happens
    float noiseHeight = 0;           // normalised amplitude of gentle undulation
    float noiseScale = 25;           // metres per undulation
    TerrainHeightmap* heightmap = nullptr;  // authored heights (a content path), or none
    TerrainAlphamap* alphamap = nullptr;    // authored ground layers, or none
    // Colour of each alpha layer, for the renderer (missing entries fall back to grey).
    std::vector<Color> layerColors{{0.36f, 0.55f, 0.24f, 1}, {0.45f, 0.33f, 0.2f, 1}, {0.55f, 0.42f, 0.28f, 1},
                                   {0.3f, 0.24f, 0.17f, 1}};

    static void describe(auto& d) {
        FIELD(d, size).range(0.01, 1e5);
        FIELD(d, heightmapResolution).range(2, 4097);
        FIELD(d, alphamapResolution).range(1, 2048);
        FIELD(d, alphaLayers).range(1, 8);
        FIELD(d, baseHeight).range(0, 1);
        FIELD(d, edgeHillHeight).range(-1, 1);
        FIELD(d, edgeHillWidth).range(0, 1e5);
        FIELD(d, noiseHeight).range(0, 1);
        FIELD(d, noiseScale).range(0.01, 1e5);
        FIELD(d, layerColors);
        FIELD(d, heightmap);
        FIELD(d, alphamap);
    }

    TerrainData& terrainData() { return data_; }
    const TerrainData& terrainData() const { return data_; }

    // Makes the maps afresh from the fields (the authored state).
    void rebuild();

    // World height of the surface at world (x, z), clamped to the terrain's edges.
    float worldHeight(float x, float z) const;
    // Height of the surface above the terrain's base at a world position's x and z.
    float sampleHeight(Vec3 worldPosition) const;
    // World position of the terrain's corner.
    Vec3 origin() const;

    void awake() override;

private:
    TerrainData data_;
};

}  // namespace tv
