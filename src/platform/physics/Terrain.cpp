/*
 * Fills a terrain's height and weight maps when the component wakes, then answers height queries
 * from them. rebuild() chooses a source for each map separately: authored samples if their count
 * fits the declared resolution, otherwise a plain fill, which edge hills and noise may then shape
 * if no height map is named. Everything ends up in one TerrainData, and queries subtract the
 * object's position before reading it.
 */
#include "platform/physics/Terrain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/GameObject.h"

namespace tv {

namespace {
// Lattice value noise with a fixed hash, so a terrain looks the same on every run.
float latticeValue(int x, int z) {
    // Unsigned arithmetic wraps, so negative lattice coordinates hash without signed overflow.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(z) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xffffu) / 65535.f * 2.f - 1.f;
}

float smoothNoise(float x, float z) {
    int x0 = int(std::floor(x)), z0 = int(std::floor(z));
    float u = x - float(x0), v = z - float(z0);
    // This curve is flat at 0 and 1, so slopes meet without a crease at lattice lines; 0.25
    // becomes 0.15625.
    u = u * u * (3 - 2 * u);
    v = v * v * (3 - 2 * v);
    float a = latticeValue(x0, z0), b = latticeValue(x0 + 1, z0);
    float c = latticeValue(x0, z0 + 1), d = latticeValue(x0 + 1, z0 + 1);
    return (a + (b - a) * u) + ((c + (d - c) * u) - (a + (b - a) * u)) * v;
}
}  // namespace

void Terrain::awake() { rebuild(); }

void Terrain::rebuild() {
    const int res = std::max(2, heightmap ? heightmap->resolution : heightmapResolution);
    const int alphaRes = alphamap ? alphamap->resolution : alphamapResolution;
    const int layers = alphamap ? alphamap->layers : alphaLayers;
    TerrainSamples authored;
    if (heightmap && heightmap->samples.size() == size_t(res) * size_t(res)) authored.heights = heightmap->samples.data();
    if (alphamap && alphamap->texels.size() == size_t(alphaRes) * size_t(alphaRes) * size_t(layers)) {
        authored.alpha = alphamap->texels.data();
        // The lock is null when no shared_ptr owns the asset; reset() then converts all texels at
        // once instead of keeping the pointer.
        authored.alphaOwner = alphamap->weak_from_this().lock();
    }
    data_.reset(res, size, alphaRes, layers, baseHeight, authored);
    if (heightmap) return;
    if (edgeHillHeight == 0 && noiseHeight == 0) return;
    const Vec3 sc = data_.heightmapScale();
    HeightBlock all;
    data_.getHeights(0, 0, res, res, all);
    for (int row = 0; row < res; ++row)
        for (int col = 0; col < res; ++col) {
            float x = float(col) * sc.x, z = float(row) * sc.z;
            float h = baseHeight;
            if (edgeHillHeight != 0 && edgeHillWidth > 0) {
                // Distance to the nearest border. With edgeHillWidth 20, a sample 5 m inside gets
                // t = 0.75 and 0.84375 of the hill height.
                float edge = std::min(std::min(x, data_.size().x - x), std::min(z, data_.size().z - z));
                float t = std::clamp(1.f - edge / edgeHillWidth, 0.f, 1.f);
                h += edgeHillHeight * t * t * (3 - 2 * t);
            }
            if (noiseHeight != 0 && noiseScale > 0) h += noiseHeight * smoothNoise(x / noiseScale, z / noiseScale);
            all.at(row, col) = h;
        }
    // One block write clamps the sums to 0...1 and gives listeners a single further notice after
    // the one from reset().
    data_.setHeights(0, 0, all);
}

Vec3 Terrain::origin() const { return transform().position(); }

float Terrain::worldHeight(float x, float z) const {
    Vec3 o = origin();
    return o.y + data_.interpolatedHeight(x - o.x, z - o.z);
}

float Terrain::sampleHeight(Vec3 p) const {
    Vec3 o = origin();
    return data_.interpolatedHeight(p.x - o.x, p.z - o.z);
}

}  // namespace tv
