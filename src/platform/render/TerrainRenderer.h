#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/TerrainData.h"

namespace tv {

class GpuResource;
struct TerrainItem;

// One vertex of a terrain chunk: metres from the terrain's corner, the surface's smooth normal,
// and the colour blended from the alpha-map layers at that point (alpha: the worked-soil share,
// for the furrow pattern).
struct TerrainVertex {
    Vec3 position;
    int8_t normal[4];  // smooth surface normal, x y z scaled to 127
    uint8_t rgba[4];
};

// What the backend needs of a terrain: the maps, their look, and which chunks changed since the
// last upload. Edits arrive through the terrain's listener, so a height or alpha-map edit marks
// only the chunks it touched, and only those are rebuilt and sent again.
//
// The layers are blended per height-map sample (the look is low-poly: colour changes at the
// triangles, like the shading). Chunks hang a skirt from their edges, which hides the cracks
// between chunks drawn at different detail.
class TerrainRenderData : public TerrainListener {
public:
    static constexpr int kChunkCells = 32;  // height-map cells per chunk side
    static constexpr int kChunkVertices = (kChunkCells + 1) * (kChunkCells + 1) + 4 * (kChunkCells + 1);
    static constexpr int kMaxLayers = 8;
    static constexpr int kWorkedLayer = 2;

    explicit TerrainRenderData(const TerrainData& terrain);
    ~TerrainRenderData() override;

    const TerrainData& terrain() const { return terrain_; }
    int chunksX() const { return chunksX_; }
    int chunksZ() const { return chunksZ_; }
    // Rebuilds the chunk grid after the terrain was reset to another resolution.
    void syncLayout();

    bool chunkDirty(int cx, int cz) const { return dirty_[size_t(cz * chunksX_ + cx)] != 0; }
    void clearChunkDirty(int cx, int cz) { dirty_[size_t(cz * chunksX_ + cx)] = 0; }
    bool anyChunkDirty() const { return anyDirty_; }
    void clearAnyChunkDirty() { anyDirty_ = false; }
    void markAllDirty();
    // Marks the chunks holding any of the height samples in the inclusive ranges.
    void markSamples(int col0, int row0, int col1, int row1);

    // Colours of the layers (kMaxLayers); a change redraws every chunk.
    const std::vector<Vec3>& layerColors() const { return layerColors_; }
    void setLayerColors(const std::vector<Vec3>& colors);

    static constexpr int kLevels = 4;  // of detail: cells of 1, 2, 4 and 8 samples

    // Grid first ((kChunkCells + 1)^2, row by row), then the skirts of the -z, +z, -x and +x
    // edges; `minY`/`maxY` bound the chunk's heights (skirts included). `evenLevel`, when given,
    // is the coarsest level of detail whose triangles (cells of 2^level samples, split from
    // their least corner to their greatest) still carry every sample's height, normal and
    // colour, the per-sample unevenness aside: an even stretch of field needs no more.
    void buildChunk(int cx, int cz, std::vector<TerrainVertex>& out, float& minY, float& maxY,
                    int* evenLevel = nullptr) const;
    // The blended colour at a height sample (rgb 0...1, alpha the worked-soil share).
    Vec4 sampleColor(int col, int row) const;

    GpuResource* gpu() const { return gpu_.get(); }
    void setGpu(std::unique_ptr<GpuResource> g) const;

    void heightsChanged(const TerrainRect& rect, bool delayed) override;
    void alphamapsChanged(const TerrainRect& rect) override;

private:
    bool layoutChanged() const;
    const TerrainData& terrain_;
    int resolution_ = 0;
    int alphaW_ = 0, alphaH_ = 0, alphaLayers_ = 0;
    int chunksX_ = 0, chunksZ_ = 0;
    std::vector<uint8_t> dirty_;
    bool anyDirty_ = true;
    std::vector<Vec3> layerColors_;
    mutable std::unique_ptr<GpuResource> gpu_;
};

// Draws a height-map terrain in chunks, coloured by blending its alpha-map layers, with the corner
// of the map at the object's position. A physics Terrain is drawn without one (see RenderSystem);
// on a Terrain's object this draws that terrain with its own `layerColors`, elsewhere it draws
// the TerrainData handed to setTerrain.
//
// Layer colours by index (the alpha map's layers): 0 grass, 1 soil, 2 worked soil, 3 road,
// 4 wet soil, 5 gravel, 6 dark grass, 7 sand. `layerColors` overrides them in order.
class TerrainRenderer : public Component {
public:
    std::vector<Color> layerColors;

    static void describe(auto& d) { FIELD(d, layerColors); }
    static const std::vector<Color>& defaultLayerColors();
    // The colours a backend draws with: `colors` in order, the defaults for layers past its end.
    static void fillLayerColors(const std::vector<Color>& colors, std::vector<Vec3>& out);

    void setTerrain(const TerrainData* terrain);
    const TerrainData* terrain() const { return terrain_; }
    TerrainRenderData* renderData() const { return data_.get(); }

    // Fills the draw item; false when there is nothing to draw.
    bool prepare(TerrainItem& out);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    void refreshColors();
    const TerrainData* terrain_ = nullptr;
    std::vector<Vec3> colorScratch_;
    std::unique_ptr<TerrainRenderData> data_;
};

}  // namespace tv
