/*
 * Changes the terrain's height and alpha maps around a point given in metres. A request turns the
 * point and width into a block of map cells, reads that block into a reused buffer, alters the
 * cells inside a circle and writes the block back. The map sizes taken by measure must be there
 * first, so the public entry points fetch them on demand. In development builds the maps are
 * copied at start and restored at quit.
 */
#include "implements/TerrainDeformer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Terrain.h"

namespace tv {

namespace {
// Truncation toward zero of a value that must be a sane map index; false for NaN, infinities and
// values no map could hold, which the deformer treats as a failed request.
bool toIndex(double v, int& out) {
    // The limit keeps the cast below within int's range; converting a larger double would be
    // undefined.
    if (!std::isfinite(v) || std::fabs(v) > 1e8) return false;
    out = int(v);
    return true;
}
}  // namespace

bool TerrainDeformer::measure() {
    terr = gameObject().getComponent<Terrain>();
    if (!terr) return false;
    const TerrainData& d = terr->terrainData();
    hmWidth = hmHeight = d.heightmapResolution();
    alphaMapWidth = d.alphamapWidth();
    alphaMapHeight = d.alphamapHeight();
    numOfAlphaLayers = d.alphamapLayers();
    return true;
}

void TerrainDeformer::start() {
    if (!measure()) return;
    // Other builds skip the copy of both whole maps, and onApplicationQuit skips the restore on
    // the same flag.
    if (!time().developmentBuild) return;
    const TerrainData& d = terr->terrainData();
    backedUp_ = d.getHeights(0, 0, hmWidth, hmHeight, heightMapBackup).ok() &&
                d.getAlphamaps(0, 0, alphaMapWidth, alphaMapHeight, alphaMapBackup).ok();
}

void TerrainDeformer::onApplicationQuit() {
    // backedUp_ is set only if both reads succeeded, so a partly filled backup is never written
    // over the terrain.
    if (!time().developmentBuild || !backedUp_ || !terr) return;
    TerrainData& d = terr->terrainData();
    d.setHeights(0, 0, heightMapBackup);
    d.setAlphamaps(0, 0, alphaMapBackup);
}

Vec3 TerrainDeformer::GetNormalizedPositionRelativeToTerrain(Vec3 pos, const Terrain& terrain) const {
    const Vec3 rel = pos - terrain.gameObject().transform().position();
    // Falls back on the given terrain's size only while this deformer has none of its own.
    const Vec3 size = terr ? terr->terrainData().size() : terrain.terrainData().size();
    return {rel.x / size.x, rel.y / size.y, rel.z / size.z};
}

void TerrainDeformer::reserveCrater(float craterSizeInMeters) {
    if (!terr && !measure()) return;
    const Vec3 size = terr->terrainData().size();
    // Cells of a block as the requests work them out, held to the map.
    auto cells = [](double metres, double perMetre, int mapCells) {
        int n = 0;
        if (!toIndex(metres * perMetre, n) || n <= 0) return size_t(0);
        return size_t(std::min(n + 1, mapCells));  // + 1: float rounding in the request
    };
    const double hx = double(hmWidth) / size.x, hz = double(hmHeight) / size.z;
    const size_t heights = cells(craterSizeInMeters, hx, hmWidth) * cells(craterSizeInMeters, hz, hmHeight);
    // The same factor as in DestroyTerrain; if they differ, the reserved room no longer fits the
    // painted disc.
    const double disc = double(craterSizeInMeters) * 1.5;
    const double ax = double(alphaMapWidth) / size.x, az = double(alphaMapHeight) / size.z;
    const size_t alpha = cells(disc, ax, alphaMapWidth) * cells(disc, az, alphaMapHeight) * size_t(std::max(numOfAlphaLayers, 0));
    heights_.values.reserve(heights);
    alpha_.values.reserve(alpha);
}

void TerrainDeformer::DestroyTerrain(Vec3 pos, float craterSizeInMeters, float intensity, bool updateTexture) {
    // A request may come before this behaviour's own start in the same frame.
    if (!terr && !measure()) return;
    DeformTerrain(pos, craterSizeInMeters, intensity);
    if (updateTexture) TextureDeformation(pos, craterSizeInMeters * 1.5f);
}

void TerrainDeformer::DeformTerrain(Vec3 pos, float craterSizeInMeters, float intensity) {
    if (!terr) return;
    TerrainData& data = terr->terrainData();
    const Vec3 size = data.size();
    const Vec3 n = GetNormalizedPositionRelativeToTerrain(pos, *terr);
    // Cells per metre. With 500 cells over 1000 m this is 0.5, so an 8 m crater gives w = 4 and hw
    // = 2, and n.x = 0.25 gives x0 = 125 - 2 = 123.
    const float sx = float(hmWidth) / size.x, sz = float(hmHeight) / size.z;
    int w = 0, l = 0, x0 = 0, z0 = 0;
    if (!toIndex(craterSizeInMeters * sx, w) || !toIndex(craterSizeInMeters * sz, l)) return;
    const int hw = w / 2, hl = l / 2;
    if (!toIndex(n.x * float(hmWidth) - float(hw), x0) || !toIndex(n.z * float(hmHeight) - float(hl), z0)) return;
    // A refused read ends the request before anything is written, so no partial crater appears.
    if (!data.getHeights(x0, z0, w, l, heights_)) return;
    // Metres become a share of the terrain's height: width 0.6, intensity 0.5 and height 200 give
    // 0.0005, which is 0.1 m.
    const float depth = craterSizeInMeters / 3.f / size.y * intensity;
    const float radius = craterSizeInMeters * 0.5f;
    // A NaN would pass through the clamp below and end up in the height map.
    if (!std::isfinite(depth)) return;
    for (int i = 0; i < l; ++i)
        for (int j = 0; j < w; ++j) {
            const float dx = float(j - hw) / sx, dz = float(i - hl) / sz;
            // In the 8 m example the columns lie at -4, -2, 0 and 2 m; the one at -4 is not below
            // the radius of 4 and stays untouched.
            if (std::sqrt(dx * dx + dz * dz) < radius) {
                float& h = heights_.at(i, j);
                h = std::clamp(h - depth, 0.f, 1.f);
            }
        }
    data.setHeightsDelayLOD(x0, z0, heights_);
}

void TerrainDeformer::TextureDeformation(Vec3 pos, float craterSizeInMeters) {
    if (!terr) return;
    TerrainData& data = terr->terrainData();
    const Vec3 size = data.size();
    const Vec3 n = GetNormalizedPositionRelativeToTerrain(pos, *terr);
    // The alpha map has its own resolution, so the block is worked out afresh and not taken from
    // the height cells.
    const float ax = float(alphaMapWidth) / size.x, az = float(alphaMapHeight) / size.z;
    int w = 0, l = 0, x0 = 0, z0 = 0;
    if (!toIndex(craterSizeInMeters * ax, w) || !toIndex(craterSizeInMeters * az, l)) return;
    const int hw = w / 2, hl = l / 2;
    if (!toIndex(n.x * float(alphaMapWidth) - float(hw), x0) || !toIndex(n.z * float(alphaMapHeight) - float(hl), z0))
        return;
    if (!data.getAlphamaps(x0, z0, w, l, alpha_)) return;
    const float radius = craterSizeInMeters * 0.5f;
    const int layers = alpha_.layers;
    for (int i = 0; i < l; ++i)
        for (int j = 0; j < w; ++j) {
            const float dx = float(j - hw) / ax, dz = float(i - hl) / az;
            // Cells outside the disc keep the weights just read, since the whole block is written
            // back.
            if (!(std::sqrt(dx * dx + dz * dz) < radius)) continue;
            // A layer index past the last layer paints nothing in and clears every layer.
            for (int k = 0; k < layers; ++k) alpha_.at(i, j, k) = k == terrainDeformationTextureNum ? 1.f : 0.f;
        }
    data.setAlphamaps(x0, z0, alpha_);
}

}  // namespace tv
