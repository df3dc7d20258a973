#include "platform/render/TerrainRenderer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Terrain.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderSystem.h"

namespace tv {

TerrainRenderData::TerrainRenderData(const TerrainData& terrain) : terrain_(terrain) { syncLayout(); }

TerrainRenderData::~TerrainRenderData() = default;

void TerrainRenderData::setGpu(std::unique_ptr<GpuResource> g) const { gpu_ = std::move(g); }

void TerrainRenderData::syncLayout() {
    resolution_ = terrain_.heightmapResolution();
    alphaW_ = terrain_.alphamapWidth();
    alphaH_ = terrain_.alphamapHeight();
    int cells = std::max(0, resolution_ - 1);
    chunksX_ = chunksZ_ = (cells + kChunkCells - 1) / kChunkCells;
    dirty_.assign(size_t(chunksX_ * chunksZ_), 1);
    anyDirty_ = true;
    alphaDirty_ = {0, 0, alphaW_, alphaH_};
    gpu_.reset();
}

void TerrainRenderData::markAllDirty() {
    std::fill(dirty_.begin(), dirty_.end(), uint8_t(1));
    anyDirty_ = true;
    alphaDirty_ = {0, 0, alphaW_, alphaH_};
}

void TerrainRenderData::heightsChanged(const TerrainRect& r, bool) {
    if (r.empty()) return;
    if (terrain_.heightmapResolution() != resolution_ || terrain_.alphamapWidth() != alphaW_) {
        syncLayout();  // a reset: everything is new
        return;
    }
    // A sample on a chunk border belongs to both chunks beside it.
    int cx0 = std::max(0, (r.x0 - 1) / kChunkCells), cz0 = std::max(0, (r.z0 - 1) / kChunkCells);
    int cx1 = std::min(chunksX_ - 1, (r.x0 + r.width - 1) / kChunkCells);
    int cz1 = std::min(chunksZ_ - 1, (r.z0 + r.length - 1) / kChunkCells);
    for (int cz = cz0; cz <= cz1; ++cz)
        for (int cx = cx0; cx <= cx1; ++cx) dirty_[size_t(cz * chunksX_ + cx)] = 1;
    anyDirty_ = true;
}

void TerrainRenderData::alphamapsChanged(const TerrainRect& r) {
    if (r.empty()) return;
    if (terrain_.alphamapWidth() != alphaW_ || terrain_.alphamapHeight() != alphaH_) {
        syncLayout();
        return;
    }
    if (alphaDirty_.empty()) {
        alphaDirty_ = r;
        return;
    }
    int x0 = std::min(alphaDirty_.x0, r.x0), z0 = std::min(alphaDirty_.z0, r.z0);
    int x1 = std::max(alphaDirty_.x0 + alphaDirty_.width, r.x0 + r.width);
    int z1 = std::max(alphaDirty_.z0 + alphaDirty_.length, r.z0 + r.length);
    alphaDirty_ = {x0, z0, x1 - x0, z1 - z0};
}

const std::vector<Color>& TerrainRenderer::defaultLayerColors() {
    static const std::vector<Color> colors = {
        {0.44f, 0.63f, 0.27f, 1},  // grass
        {0.55f, 0.41f, 0.27f, 1},  // soil
        {0.38f, 0.26f, 0.16f, 1},  // worked soil
        {0.83f, 0.75f, 0.58f, 1},  // road
        {0.31f, 0.23f, 0.16f, 1},  // wet soil
        {0.64f, 0.61f, 0.55f, 1},  // gravel
        {0.30f, 0.48f, 0.20f, 1},  // dark grass
        {0.86f, 0.80f, 0.60f, 1},  // sand
    };
    return colors;
}

void TerrainRenderer::setTerrain(const TerrainData* terrain) {
    if (terrain == terrain_) return;
    if (data_) const_cast<TerrainData*>(terrain_)->removeListener(data_.get());
    data_.reset();
    terrain_ = terrain;
    if (terrain_) {
        data_ = std::make_unique<TerrainRenderData>(*terrain_);
        const_cast<TerrainData*>(terrain_)->addListener(data_.get());
    }
}

void TerrainRenderer::fillLayerColors(const std::vector<Color>& colors, std::vector<Vec3>& out) {
    const auto& defaults = defaultLayerColors();
    out.resize(size_t(TerrainRenderData::kMaxLayers));
    for (size_t i = 0; i < out.size(); ++i) {
        Color c = i < colors.size() ? colors[i] : defaults[i % defaults.size()];
        out[i] = {c.r, c.g, c.b};
    }
}

void TerrainRenderer::refreshColors() { fillLayerColors(layerColors, data_->layerColors); }

bool TerrainRenderer::prepare(TerrainItem& out) {
    if (!data_ || terrain_->heightmapResolution() < 2) return false;
    refreshColors();
    out.data = data_.get();
    out.origin = transform().position();
    return true;
}

void TerrainRenderer::onEnable() {
    if (!terrain_)
        if (auto* t = gameObject().getComponent<Terrain>()) {
            setTerrain(&t->terrainData());
            if (layerColors.empty()) layerColors = t->layerColors;
        }
    scene().system<RenderSystem>().add(this);
}

void TerrainRenderer::onDisable() {
    if (auto* rs = scene().findSystem<RenderSystem>()) rs->remove(this);
}

void TerrainRenderer::onDestroy() { setTerrain(nullptr); }

}  // namespace tv
