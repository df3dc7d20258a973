#pragma once
// The terrain's height map and alpha maps, shared by its collider and the renderer.
//
// Heights are normalised: 0 is the terrain's base, 1 its full height (size.y above the base).
// Arrays are row-major [row along Z][column along X] (alpha maps add [layer] innermost); sample
// (col, row) of the height map sits at (col, row) * size / (resolution - 1) from the terrain's corner.
// Blocks are read and written whole: a block that reaches past an edge is refused with an error
// result and nothing is written.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Math.h"

namespace tv {

enum class TerrainError {
    None,
    OutOfBounds,   // the block reaches past an edge of the map
    BadSize,       // negative width or length
    SizeMismatch,  // a block whose value count does not match its width, length and layers
};
const char* terrainErrorName(TerrainError e);

// What a block read or write did; test it with ok() or in a condition.
struct TerrainResult {
    TerrainError error = TerrainError::None;
    bool ok() const { return error == TerrainError::None; }
    explicit operator bool() const { return ok(); }
};

// A rectangle of map cells: columns x0 ... x0 + width - 1 along X, rows z0 ... z0 + length - 1 along Z.
struct TerrainRect {
    int x0 = 0, z0 = 0, width = 0, length = 0;
    bool empty() const { return width <= 0 || length <= 0; }
    bool operator==(const TerrainRect&) const = default;
};

// Heights of a block, [row][col], normalised.
struct HeightBlock {
    int width = 0;   // columns along X
    int length = 0;  // rows along Z
    std::vector<float> values;

    // Keeps the capacity, so a reused block does not allocate again.
    void resize(int w, int l);
    float& at(int row, int col) { return values[size_t(row) * size_t(width) + size_t(col)]; }
    float at(int row, int col) const { return values[size_t(row) * size_t(width) + size_t(col)]; }
};

// Alpha weights of a block, [row][col][layer], each 0...1.
struct AlphaBlock {
    int width = 0, length = 0, layers = 0;
    std::vector<float> values;

    void resize(int w, int l, int layerCount);
    float& at(int row, int col, int layer) {
        return values[(size_t(row) * size_t(width) + size_t(col)) * size_t(layers) + size_t(layer)];
    }
    float at(int row, int col, int layer) const {
        return values[(size_t(row) * size_t(width) + size_t(col)) * size_t(layers) + size_t(layer)];
    }
};

// Told about every successful write, with the rectangle it touched (the renderer re-uploads those
// chunks; the physics world refreshes contacts over it).
class TerrainListener {
public:
    virtual ~TerrainListener() = default;
    // `delayed` is true for the write that leaves the level-of-detail rebuild for later.
    virtual void heightsChanged(const TerrainRect& rect, bool delayed) { (void)rect, (void)delayed; }
    virtual void alphamapsChanged(const TerrainRect& rect) { (void)rect; }
};

// Authored maps for TerrainData::reset, laid out as its arrays are: 16-bit height samples (65535 is
// the full height) and 8-bit ground-layer texels (255 is weight 1). A null map is made as the plain
// reset makes it.
struct TerrainSamples {
    const uint16_t* heights = nullptr;  // resolution * resolution
    const uint8_t* alpha = nullptr;     // alphamap resolution * resolution * layers
    // Keeps `alpha` alive after reset: then its rows become weights only when something reads or
    // writes them. Without it they are all converted in reset.
    std::shared_ptr<const void> alphaOwner;
};

class TerrainData {
public:
    TerrainData() = default;
    TerrainData(const TerrainData&) = delete;
    TerrainData& operator=(const TerrainData&) = delete;

    // Replaces both maps: heights all `baseHeight`, alpha layer 0 at weight 1. Listeners stay and
    // hear about the whole map.
    void reset(int heightmapResolution, Vec3 size, int alphamapResolution, int alphaLayers, float baseHeight = 0);
    // The same, with the maps that are given taken from authored samples in one pass.
    void reset(int heightmapResolution, Vec3 size, int alphamapResolution, int alphaLayers, float baseHeight,
               const TerrainSamples& authored);

    int heightmapResolution() const { return resolution_; }
    // Metres: x width, y full height, z length.
    Vec3 size() const { return size_; }
    // Metres between neighbouring height samples (x, z) and the metres of one normalised unit (y).
    Vec3 heightmapScale() const;
    int alphamapWidth() const { return alphaWidth_; }
    int alphamapHeight() const { return alphaHeight_; }
    int alphamapLayers() const { return alphaLayers_; }

    // The whole maps, for the collider and the renderer; never reallocated by block writes.
    const std::vector<float>& heightArray() const { return heights_; }
    // Makes every weight that is still waiting for its first reader.
    std::span<const float> alphamapArray() const {
        if (alphaBandsLeft_ > 0) makeAlphaRows(0, alphaHeight_);
        return {alpha_.get(), alphaCount_};
    }

    // One normalised sample; (col, row) must lie inside the map.
    float height(int col, int row) const { return heights_[size_t(row) * size_t(resolution_) + size_t(col)]; }
    // Metres above the base at a point given in metres from the terrain's corner, on the same
    // triangles the collider uses; points outside are clamped to the edge.
    float interpolatedHeight(float x, float z) const;

    // Block access. A zero-sized block is allowed and touches nothing.
    TerrainResult getHeights(int x0, int z0, int width, int length, HeightBlock& out) const;
    // Plain write: heights are clamped to 0...1; the collider sees them on the next query.
    TerrainResult setHeights(int x0, int z0, const HeightBlock& block);
    // The same write, telling listeners that the level-of-detail rebuild may wait.
    TerrainResult setHeightsDelayLOD(int x0, int z0, const HeightBlock& block);
    TerrainResult getAlphamaps(int x0, int z0, int width, int length, AlphaBlock& out) const;
    // The block's layer count must equal alphamapLayers().
    TerrainResult setAlphamaps(int x0, int z0, const AlphaBlock& block);

    // Bumped by every successful write that touched something.
    uint64_t heightsVersion() const { return heightsVersion_; }
    uint64_t alphamapsVersion() const { return alphaVersion_; }
    // Bumped by reset(): the arrays were reallocated and may have changed size.
    uint64_t layoutVersion() const { return layoutVersion_; }

    void addListener(TerrainListener* l);
    void removeListener(TerrainListener* l);

private:
    TerrainResult checkBlock(int x0, int z0, int w, int l, int mapW, int mapH) const;
    TerrainResult writeHeights(int x0, int z0, const HeightBlock& block, bool delayed);
    // Weights are made in bands of rows on first use: a field's 4 MB of them is untouched memory
    // until a renderer shows them or a wheel paints them.
    static constexpr int kAlphaBandRows = 16;
    void makeAlphaRows(int z0, int z1) const;  // rows z0 ... z1 - 1

    int resolution_ = 0;
    Vec3 size_{0};
    int alphaWidth_ = 0, alphaHeight_ = 0, alphaLayers_ = 0;
    std::vector<float> heights_;
    std::unique_ptr<float[]> alpha_;  // alphaCount_ weights, rows of bands not made yet unwritten
    size_t alphaCount_ = 0, alphaCapacity_ = 0;
    mutable std::vector<uint8_t> alphaBandMade_;
    mutable int alphaBandsLeft_ = 0;
    const uint8_t* alphaSource_ = nullptr;  // authored texels of the bands still to make, or none
    std::shared_ptr<const void> alphaOwner_;
    uint64_t heightsVersion_ = 0, alphaVersion_ = 0, layoutVersion_ = 0;
    std::vector<TerrainListener*> listeners_;
};

}  // namespace tv
