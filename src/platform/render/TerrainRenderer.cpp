/*
 * Turns a height map and its alpha-map layers into chunks of vertices, and tracks which chunks are
 * out of date. Edits reach the render data through the terrain's listener calls, which mark the
 * chunks touched, or lay out the whole grid anew when a map's size has changed. buildChunk reads
 * the terrain's current maps and leaves the dirty marks for its caller to clear. The component
 * owns the render data, ties it to a terrain in setTerrain, and brings the layer colours up to
 * date in prepare before handing the data out.
 */
#include "platform/render/TerrainRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Terrain.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderSystem.h"

namespace tv {

// Keeps a reference, so the terrain must outlive this object. It does not register itself as a
// listener; the owner does. Layers are grey until setLayerColors, and every chunk starts dirty.
TerrainRenderData::TerrainRenderData(const TerrainData& terrain) : terrain_(terrain) {
    layerColors_.assign(size_t(kMaxLayers), Vec3(0.5f));
    syncLayout();
}

// Defined here because the header only forward-declares GpuResource, and unique_ptr needs the full
// type to delete it.
TerrainRenderData::~TerrainRenderData() = default;

void TerrainRenderData::setGpu(std::unique_ptr<GpuResource> g) const { gpu_ = std::move(g); }

bool TerrainRenderData::layoutChanged() const {
    return terrain_.heightmapResolution() != resolution_ || terrain_.alphamapWidth() != alphaW_ ||
           terrain_.alphamapHeight() != alphaH_ || terrain_.alphamapLayers() != alphaLayers_;
}

// Chunk counts round up: 65 samples make 64 cells and 2 chunks, 66 samples make 65 cells and 3
// chunks a side. Below 2 samples there are no chunks. The GPU resource is dropped because it
// belongs to the old grid.
void TerrainRenderData::syncLayout() {
    resolution_ = terrain_.heightmapResolution();
    alphaW_ = terrain_.alphamapWidth();
    alphaH_ = terrain_.alphamapHeight();
    alphaLayers_ = terrain_.alphamapLayers();
    int cells = std::max(0, resolution_ - 1);
    chunksX_ = chunksZ_ = (cells + kChunkCells - 1) / kChunkCells;
    dirty_.assign(size_t(chunksX_ * chunksZ_), 1);
    anyDirty_ = true;
    gpu_.reset();
}

void TerrainRenderData::markAllDirty() {
    std::fill(dirty_.begin(), dirty_.end(), uint8_t(1));
    anyDirty_ = true;
}

// With 32 cells a chunk, sample 32 alone gives first chunk 31 / 32 = 0 and last chunk 32 / 32 = 1,
// so both are marked.
void TerrainRenderData::markSamples(int col0, int row0, int col1, int row1) {
    if (chunksX_ == 0) return;
    // A sample on a chunk border belongs to both chunks beside it.
    int cx0 = std::max(0, (col0 - 1) / kChunkCells), cz0 = std::max(0, (row0 - 1) / kChunkCells);
    int cx1 = std::min(chunksX_ - 1, std::max(0, col1) / kChunkCells);
    int cz1 = std::min(chunksZ_ - 1, std::max(0, row1) / kChunkCells);
    for (int cz = cz0; cz <= cz1; ++cz)
        for (int cx = cx0; cx <= cx1; ++cx) dirty_[size_t(cz * chunksX_ + cx)] = 1;
    anyDirty_ = true;
}

void TerrainRenderData::setLayerColors(const std::vector<Vec3>& colors) {
    // prepare passes the colours on each call, so this test keeps unchanged ones from dirtying
    // every chunk. Pass a full kMaxLayers list, as fillLayerColors makes: a shorter one never
    // equals the padded copy.
    if (colors == layerColors_) return;
    layerColors_ = colors;
    layerColors_.resize(size_t(kMaxLayers), Vec3(0.5f));
    markAllDirty();
}

// An edit of column 33 alone widens to 32...34 and so also marks chunk 0, whose border sample 32
// takes its normal from 33.
void TerrainRenderData::heightsChanged(const TerrainRect& r, bool) {
    if (r.empty()) return;
    if (layoutChanged()) {
        syncLayout();  // a reset: everything is new
        return;
    }
    // A sample's normal comes from its neighbours, so the samples just outside the block change too.
    markSamples(std::max(0, r.x0 - 1), std::max(0, r.z0 - 1), std::min(resolution_ - 1, r.x0 + r.width),
                std::min(resolution_ - 1, r.z0 + r.length));
}

void TerrainRenderData::alphamapsChanged(const TerrainRect& r) {
    if (r.empty()) return;
    if (layoutChanged()) {
        syncLayout();
        return;
    }
    // A sample blends the texels around it; widen by one texel each way, then map to samples.
    const float sx = float(resolution_ - 1) / float(std::max(1, alphaW_));
    const float sz = float(resolution_ - 1) / float(std::max(1, alphaH_));
    // With 129 samples over 64 texels the scale is 2, so an edit of texel 10 marks samples 18 to
    // 24. Floor and ceil round outwards so that no touched sample is missed.
    int c0 = int(std::floor(float(r.x0 - 1) * sx)), c1 = int(std::ceil(float(r.x0 + r.width + 1) * sx));
    int r0 = int(std::floor(float(r.z0 - 1) * sz)), r1 = int(std::ceil(float(r.z0 + r.length + 1) * sz));
    markSamples(std::max(0, c0), std::max(0, r0), std::min(resolution_ - 1, c1), std::min(resolution_ - 1, r1));
}

Vec4 TerrainRenderData::sampleColor(int col, int row) const {
    const int layers = alphaLayers_;
    const std::span<const float> a = terrain_.alphamapArray();
    if (layers <= 0 || alphaW_ <= 0 || a.empty()) return Vec4(layerColors_[0], 0);
    // Bilinear between the texel centres around the sample's position.
    float u = float(col) / float(std::max(1, resolution_ - 1)) * float(alphaW_) - 0.5f;
    // Texel centres lie at halves, hence the 0.5: with 129 samples over 64 texels, row 64 gives
    // 31.5, an equal mix of texel rows 31 and 32.
    float v = float(row) / float(std::max(1, resolution_ - 1)) * float(alphaH_) - 0.5f;
    int u0 = int(std::floor(u)), v0 = int(std::floor(v));
    float fu = u - float(u0), fv = v - float(v0);
    Vec3 color(0);
    float worked = 0, total = 0;
    for (int dv = 0; dv < 2; ++dv)
        for (int du = 0; du < 2; ++du) {
            float wgt = (du ? fu : 1 - fu) * (dv ? fv : 1 - fv);
            if (wgt <= 0) continue;
            // On the map's border one neighbour falls outside (row 0 gives v0 = -1); clamping
            // repeats the edge texel in its place.
            int tu = std::clamp(u0 + du, 0, alphaW_ - 1), tv = std::clamp(v0 + dv, 0, alphaH_ - 1);
            size_t base = (size_t(tv) * size_t(alphaW_) + size_t(tu)) * size_t(layers);
            for (int k = 0; k < layers && k < kMaxLayers; ++k) {
                // Most texels hold one layer; an empty one would add nothing but zeros.
                if (a[base + size_t(k)] == 0.f) continue;
                float w = a[base + size_t(k)] * wgt;
                color += layerColors_[size_t(k)] * w;
                total += w;
                if (k == kWorkedLayer) worked += w;
            }
        }
    // Dividing by the total keeps the brightness right where the layer weights do not add up to 1.
    // With next to no weight there is nothing to divide by, so the first layer's colour stands in.
    if (total <= 1e-6f) return Vec4(layerColors_[0], 0);
    return Vec4(color / total, worked / total);
}

namespace {

// What a sample may differ from the coarser triangles over it and still count as carried.
constexpr float kEvenHeight = 0.06f;   // metres
constexpr float kEvenNormal = 0.04f;   // of a unit normal, per axis
constexpr float kEvenColour = 3.f / 255.f;

struct EvenSample {
    float y;
    Vec3 normal;
    Vec4 color;  // before the unevenness
};

// Whether every sample of the chunk lies on the triangles of cells `step` samples wide.
bool evenAt(const EvenSample* s, int step) {
    constexpr int row = TerrainRenderData::kChunkCells + 1;
    constexpr int kMaxStep = 1 << (TerrainRenderData::kLevels - 1);
    // Every cell weighs its corners alike at the same points, so the weights are worked out once.
    // A corner lands on its own sample (weight 1, the others 0) and always passes: it is left out.
    struct Point {
        int offset;            // from the cell's first sample
        float wa, wb, wc, wd;  // of the corners a, b, c, d
    };
    // Sized for the coarsest step, 8, so 9 by 9 points. A larger step would overrun it, and a step
    // must divide kChunkCells for the cells to end on the chunk's edge.
    Point points[(kMaxStep + 1) * (kMaxStep + 1)];
    int count = 0;
    for (int j = 0; j <= step; ++j)
        for (int i = 0; i <= step; ++i) {
            if ((i == 0 || i == step) && (j == 0 || j == step)) continue;
            // At step 2, the point i = 1, j = 0 weighs a and b by half each; the middle, i = j =
            // 1, lies on the diagonal and weighs a and c by half each.
            const float u = float(i) / float(step), v = float(j) / float(step);
            // The triangles a-b-c (u >= v) and a-c-d.
            points[count++] = {j * row + i, u >= v ? 1 - u : 1 - v, u >= v ? u - v : 0.f, u >= v ? v : u,
                               u >= v ? 0.f : v - u};
        }
    // std::fabs rather than glm::abs, whose compare and negate does not vectorise.
    auto near = [](const EvenSample& a, float y, Vec3 n, Vec4 c) {
        if (std::fabs(a.y - y) > kEvenHeight) return false;
        const Vec3 dn = a.normal - n;
        const Vec4 dc = a.color - c;
        return std::max({std::fabs(dn.x), std::fabs(dn.y), std::fabs(dn.z)}) <= kEvenNormal &&
               std::max({std::fabs(dc.x), std::fabs(dc.y), std::fabs(dc.z), std::fabs(dc.w)}) <= kEvenColour;
    };
    for (int j0 = 0; j0 < TerrainRenderData::kChunkCells; j0 += step)
        for (int i0 = 0; i0 < TerrainRenderData::kChunkCells; i0 += step) {
            const EvenSample* cell = s + j0 * row + i0;
            const EvenSample &a = cell[0], &b = cell[step];
            const EvenSample &c = cell[step * row + step], &d = cell[step * row];
            for (int k = 0; k < count; ++k) {
                const Point& p = points[k];
                const float y = a.y * p.wa + b.y * p.wb + c.y * p.wc + d.y * p.wd;
                const Vec3 n = a.normal * p.wa + b.normal * p.wb + c.normal * p.wc + d.normal * p.wd;
                const Vec4 col = a.color * p.wa + b.color * p.wb + c.color * p.wc + d.color * p.wd;
                if (!near(cell[p.offset], y, n, col)) return false;
            }
        }
    return true;
}

}  // namespace

// Needs a map of at least one sample; prepare turns away anything below two.
void TerrainRenderData::buildChunk(int cx, int cz, std::vector<TerrainVertex>& out, float& minY, float& maxY,
                                   int* evenLevel) const {
    const int res = terrain_.heightmapResolution();
    const Vec3 scale = terrain_.heightmapScale();
    const float height = terrain_.size().y;
    // Skirts hang 5% of the terrain's height but at least 1 metre: 600 metres gives 30, 10 metres
    // gives 1.
    const float drop = std::max(1.f, height * 0.05f);
    const auto& h = terrain_.heightArray();
    const int row = kChunkCells + 1, grid = row * row;
    out.resize(size_t(kChunkVertices));
    minY = 1e30f;
    maxY = -1e30f;
    auto byte = [](float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    EvenSample even[size_t(grid)];
    for (int j = 0; j <= kChunkCells; ++j)
        for (int i = 0; i <= kChunkCells; ++i) {
            // Chunks past the map's last sample fold onto its edge (empty triangles).
            int col = std::min(cx * kChunkCells + i, res - 1), rw = std::min(cz * kChunkCells + j, res - 1);
            float y = h[size_t(rw) * size_t(res) + size_t(col)] * height;
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            Vec4 c = sampleColor(col, rw);
            // A little unevenness per sample keeps large fields from looking painted.
            uint32_t hsh = uint32_t(col) * 73856093u ^ uint32_t(rw) * 19349663u;
            // The hash takes the sample's place in the whole map, not in the chunk, so a border
            // sample gets the same shade in both chunks and at every rebuild. The shade runs from
            // 0.95 to 1.03.
            hsh = (hsh ^ (hsh >> 13)) * 1274126177u;
            float shade = 0.95f + 0.08f * float((hsh >> 8) & 255u) / 255.f;
            TerrainVertex& v = out[size_t(j * row + i)];
            v.position = {float(col) * scale.x, y, float(rw) * scale.z};
            // Central differences across the neighbouring samples.
            auto at = [&](int c2, int r2) {
                c2 = std::clamp(c2, 0, res - 1);
                r2 = std::clamp(r2, 0, res - 1);
                return h[size_t(r2) * size_t(res) + size_t(c2)] * height;
            };
            // Ground rising 1 metre per metre along x gives (-1, 1, 0) before normalising, leaning
            // away from the rise. Neighbours come from the whole map, so adjoining chunks agree on
            // their border normals.
            Vec3 n = glm::normalize(Vec3((at(col - 1, rw) - at(col + 1, rw)) / (2 * scale.x), 1.f,
                                         (at(col, rw - 1) - at(col, rw + 1)) / (2 * scale.z)));
            // Kept without the shade: that alone can move a green of 0.63 by 0.05, far past
            // kEvenColour, and no chunk would count as even.
            even[j * row + i] = {y, n, c};
            for (int k = 0; k < 3; ++k) v.normal[k] = int8_t(std::lround(n[k] * 127.f));
            v.normal[3] = 0;
            v.rgba[0] = byte(c.x * shade);
            v.rgba[1] = byte(c.y * shade);
            v.rgba[2] = byte(c.z * shade);
            v.rgba[3] = byte(c.w);
        }
    auto skirt = [&](int dst, int src) {
        out[size_t(dst)] = out[size_t(src)];
        out[size_t(dst)].position.y -= drop;
    };
    // The 33 by 33 grid fills 0...1088, so the four runs of 33 start at 1089, 1122, 1155 and 1188,
    // in the edge order the header gives.
    for (int k = 0; k <= kChunkCells; ++k) {
        skirt(grid + k, k);
        skirt(grid + row + k, kChunkCells * row + k);
        skirt(grid + 2 * row + k, k * row);
        skirt(grid + 3 * row + k, k * row + kChunkCells);
    }
    minY -= drop;
    if (evenLevel) {
        // Level 0 uses every sample and needs no test. The search stops at the first step of 2, 4
        // or 8 that fails.
        int level = 0;
        while (level + 1 < kLevels && evenAt(even, 1 << (level + 1))) ++level;
        *evenLevel = level;
    }
}

const std::vector<Color>& TerrainRenderer::defaultLayerColors() {
    // Index 2 must remain worked soil to agree with kWorkedLayer.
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
    // Must come before the reset, or the terrain would keep a pointer to a freed listener. The old
    // terrain must therefore still be alive here; passing null just detaches.
    if (data_) const_cast<TerrainData*>(terrain_)->removeListener(data_.get());
    data_.reset();
    terrain_ = terrain;
    if (terrain_) {
        data_ = std::make_unique<TerrainRenderData>(*terrain_);
        const_cast<TerrainData*>(terrain_)->addListener(data_.get());
    }
}

// Given two colours, layers 0 and 1 take them and layer 2 onwards keep their defaults. Alpha is
// dropped.
void TerrainRenderer::fillLayerColors(const std::vector<Color>& colors, std::vector<Vec3>& out) {
    const auto& defaults = defaultLayerColors();
    out.resize(size_t(TerrainRenderData::kMaxLayers));
    for (size_t i = 0; i < out.size(); ++i) {
        Color c = i < colors.size() ? colors[i] : defaults[i % defaults.size()];
        out[i] = {c.r, c.g, c.b};
    }
}

void TerrainRenderer::refreshColors() {
    fillLayerColors(layerColors, colorScratch_);
    data_->setLayerColors(colorScratch_);
}

bool TerrainRenderer::prepare(TerrainItem& out) {
    // Fewer than two samples a side make no cell to draw. This also guards refreshColors, which
    // uses data_ unchecked.
    if (!data_ || terrain_->heightmapResolution() < 2) return false;
    refreshColors();
    out.data = data_.get();
    out.origin = transform().position();
    return true;
}

void TerrainRenderer::onEnable() {
    // A terrain set earlier through setTerrain wins over the object's own. The Terrain's colours
    // are copied once, and only if none were given here.
    if (!terrain_)
        if (auto* t = gameObject().getComponent<Terrain>()) {
            setTerrain(&t->terrainData());
            if (layerColors.empty()) layerColors = t->layerColors;
        }
    scene().system<RenderSystem>().add(this);
}

void TerrainRenderer::onDisable() {
    // Only the drawing stops: the render data keeps listening, so edits made while disabled still
    // mark their chunks.
    if (auto* rs = scene().findSystem<RenderSystem>()) rs->remove(this);
}

// Takes the listener off the terrain before the render data goes away with this component.
void TerrainRenderer::onDestroy() { setTerrain(nullptr); }

}  // namespace tv
