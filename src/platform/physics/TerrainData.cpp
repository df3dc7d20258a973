/*
 * Holds a terrain's heights and layer weights and copies rectangular blocks into and out of them.
 * reset() sizes both maps and fills the heights at once, while weights wait in bands of rows until
 * makeAlphaRows() fills the ones a caller needs. Block calls validate first and change no map data
 * when they refuse. A write that touches something bumps its version and then tells the listeners.
 * Since weights are made on demand, even a const read of them can modify the object.
 */
#include "platform/physics/TerrainData.h"

#include <algorithm>
#include <cmath>

namespace tv {

const char* terrainErrorName(TerrainError e) {
    switch (e) {
    case TerrainError::None: return "None";
    case TerrainError::OutOfBounds: return "OutOfBounds";
    case TerrainError::BadSize: return "BadSize";
    case TerrainError::SizeMismatch: return "SizeMismatch";
    }
    return "?";
}

// Old values are not rearranged for the new width, so the caller must overwrite the whole block
// after a change of shape.
void HeightBlock::resize(int w, int l) {
    width = std::max(w, 0);
    length = std::max(l, 0);
    values.resize(size_t(width) * size_t(length));
}

void AlphaBlock::resize(int w, int l, int layerCount) {
    width = std::max(w, 0);
    length = std::max(l, 0);
    layers = std::max(layerCount, 0);
    values.resize(size_t(width) * size_t(length) * size_t(layers));
}

static float clamp01(float v) {
    if (!(v > 0.f)) return 0.f;  // NaN lands here too
    return v < 1.f ? v : 1.f;
}

void TerrainData::reset(int resolution, Vec3 size, int alphamapResolution, int alphaLayers, float baseHeight) {
    reset(resolution, size, alphamapResolution, alphaLayers, baseHeight, TerrainSamples{});
}

// The authored pointers carry no length: the caller must make sure they cover the full maps for
// the resolution and layer count passed in.
void TerrainData::reset(int resolution, Vec3 size, int alphamapResolution, int alphaLayers, float baseHeight,
                        const TerrainSamples& authored) {
    resolution_ = std::max(resolution, 2);
    // A zero or negative size becomes 0.001, which keeps the sample spacing that
    // interpolatedHeight() divides by above zero.
    size_ = Vec3(std::max(size.x, 0.001f), std::max(size.y, 0.001f), std::max(size.z, 0.001f));
    alphaWidth_ = alphaHeight_ = std::max(alphamapResolution, 1);
    alphaLayers_ = std::max(alphaLayers, 1);
    const size_t heightCount = size_t(resolution_) * size_t(resolution_);
    const size_t alphaCount = size_t(alphaWidth_) * size_t(alphaHeight_) * size_t(alphaLayers_);
    // Field heights are a megabyte: written once, straight from their source.
    if (const uint16_t* src = authored.heights) {
        heights_.resize(heightCount);
        for (size_t i = 0; i < heightCount; ++i) heights_[i] = float(src[i]) / 65535.f;
    } else {
        heights_.assign(heightCount, clamp01(baseHeight));
    }
    // Weights wait for their first use; left unwritten (not value-initialised), fresh memory stays
    // untouched until then.
    if (alphaCount > alphaCapacity_) {
        alpha_.reset(new float[alphaCount]);
        alphaCapacity_ = alphaCount;
    }
    // A smaller map reuses the larger buffer, so the length in use is kept apart from the
    // capacity.
    alphaCount_ = alphaCount;
    alphaSource_ = authored.alpha;
    alphaOwner_ = authored.alphaOwner;
    // Rounds up so that a short last band counts: 40 rows make 3 bands of up to 16.
    const int bands = (alphaHeight_ + kAlphaBandRows - 1) / kAlphaBandRows;
    alphaBandMade_.assign(size_t(bands), 0);
    alphaBandsLeft_ = bands;
    // A source nothing keeps alive is used up now.
    if (alphaSource_ && !alphaOwner_) makeAlphaRows(0, alphaHeight_);
    // With all bands made the texels are not needed again, and dropping the pointer keeps it from
    // dangling once the caller frees an unowned source.
    alphaSource_ = alphaBandsLeft_ ? alphaSource_ : nullptr;
    // The versions move before the callbacks, so a listener that compares them already sees the
    // change.
    ++heightsVersion_;
    ++alphaVersion_;
    ++layoutVersion_;
    const TerrainRect hr{0, 0, resolution_, resolution_};
    const TerrainRect ar{0, 0, alphaWidth_, alphaHeight_};
    for (TerrainListener* l : listeners_) {
        l->heightsChanged(hr, false);
        l->alphamapsChanged(ar);
    }
}

// Works on whole bands, so the range widens: rows 20 to 39 touch bands 1 and 2 and fill rows 16 to
// 47. Bands already made are skipped, which preserves weights written since.
void TerrainData::makeAlphaRows(int z0, int z1) const {
    if (alphaBandsLeft_ == 0 || z1 <= z0) return;
    const size_t layers = size_t(alphaLayers_), bandLen = size_t(kAlphaBandRows) * size_t(alphaWidth_) * layers;
    for (int b = z0 / kAlphaBandRows, last = (z1 - 1) / kAlphaBandRows; b <= last; ++b) {
        if (alphaBandMade_[size_t(b)]) continue;
        // The last band may have fewer than 16 rows, so its end is held to the map's length.
        const size_t begin = size_t(b) * bandLen, end = std::min(begin + bandLen, alphaCount_);
        float* dst = alpha_.get();
        if (const uint8_t* src = alphaSource_) {
            for (size_t i = begin; i < end; ++i) dst[i] = float(src[i]) / 255.f;
        } else {
            std::fill(dst + begin, dst + end, 0.f);
            // Each band starts on a texel boundary, so stepping by the layer count hits layer 0 of
            // each texel.
            for (size_t i = begin; i < end; i += layers) dst[i] = 1.f;
        }
        alphaBandMade_[size_t(b)] = 1;
        --alphaBandsLeft_;
    }
}

Vec3 TerrainData::heightmapScale() const {
    // N samples span N - 1 cells: 200 m over 513 samples is 200 / 512 = 0.390625 m per cell.
    const float cells = float(std::max(resolution_ - 1, 1));
    return Vec3(size_.x / cells, size_.y, size_.z / cells);
}

float TerrainData::interpolatedHeight(float x, float z) const {
    if (resolution_ < 2) return 0.f;
    const Vec3 sc = heightmapScale();
    const int last = resolution_ - 1;
    float fx = std::clamp(x / sc.x, 0.f, float(last));
    float fz = std::clamp(z / sc.z, 0.f, float(last));
    // On the far edge fx equals last, so the cell is held to last - 1 with u = 1; otherwise cx + 1
    // would run past the row.
    int cx = std::min(int(fx), last - 1);
    int cz = std::min(int(fz), last - 1);
    float u = fx - float(cx), v = fz - float(cz);
    // Each cell is split along the diagonal from (cx, cz + 1) to (cx + 1, cz), as the collider does.
    float h00 = height(cx, cz), h10 = height(cx + 1, cz), h01 = height(cx, cz + 1), h11 = height(cx + 1, cz + 1);
    float h;
    // Each branch starts from the corner its triangle owns and adds the slopes along the two
    // sides. With u = 0.25 and v = 0.5 the weights are 0.25 for h00, 0.25 for h10 and 0.5 for h01.
    // On the diagonal both formulas give the same height, so the surface has no step there.
    if (u + v <= 1.f) h = h00 + u * (h10 - h00) + v * (h01 - h00);
    else h = h11 + (1.f - u) * (h01 - h11) + (1.f - v) * (h10 - h11);
    return h * size_.y;
}

TerrainResult TerrainData::checkBlock(int x0, int z0, int w, int l, int mapW, int mapH) const {
    // Size is judged before position: a negative size reports BadSize even if the origin is
    // outside too, and an empty block passes wherever it lies.
    if (w < 0 || l < 0) return {TerrainError::BadSize};
    if (w == 0 || l == 0) return {};
    // 64-bit sums: origins from gameplay arithmetic can be anything.
    if (x0 < 0 || z0 < 0 || int64_t(x0) + w > mapW || int64_t(z0) + l > mapH) return {TerrainError::OutOfBounds};
    return {};
}

TerrainResult TerrainData::getHeights(int x0, int z0, int w, int l, HeightBlock& out) const {
    TerrainResult r = checkBlock(x0, z0, w, l, resolution_, resolution_);
    if (!r) return r;
    out.resize(w, l);
    for (int i = 0; i < l; ++i) {
        const float* src = &heights_[size_t(z0 + i) * size_t(resolution_) + size_t(x0)];
        std::copy(src, src + w, &out.values[size_t(i) * size_t(w)]);
    }
    return r;
}

TerrainResult TerrainData::writeHeights(int x0, int z0, const HeightBlock& b, bool delayed) {
    // The block's fields are public and can disagree with its values, so this comes before any
    // indexing. A negative side counts as 0 here and, if values is empty, goes on to checkBlock()
    // to be reported as BadSize.
    if (b.values.size() != size_t(std::max(b.width, 0)) * size_t(std::max(b.length, 0)))
        return {TerrainError::SizeMismatch};
    TerrainResult r = checkBlock(x0, z0, b.width, b.length, resolution_, resolution_);
    // An empty block succeeds without a version bump or a notice, as nothing changed.
    if (!r || b.width == 0 || b.length == 0) return r;
    for (int i = 0; i < b.length; ++i) {
        float* dst = &heights_[size_t(z0 + i) * size_t(resolution_) + size_t(x0)];
        const float* src = &b.values[size_t(i) * size_t(b.width)];
        for (int j = 0; j < b.width; ++j) dst[j] = clamp01(src[j]);
    }
    ++heightsVersion_;
    const TerrainRect rect{x0, z0, b.width, b.length};
    for (TerrainListener* l : listeners_) l->heightsChanged(rect, delayed);
    return r;
}

TerrainResult TerrainData::setHeights(int x0, int z0, const HeightBlock& b) { return writeHeights(x0, z0, b, false); }
TerrainResult TerrainData::setHeightsDelayLOD(int x0, int z0, const HeightBlock& b) {
    return writeHeights(x0, z0, b, true);
}

TerrainResult TerrainData::getAlphamaps(int x0, int z0, int w, int l, AlphaBlock& out) const {
    TerrainResult r = checkBlock(x0, z0, w, l, alphaWidth_, alphaHeight_);
    if (!r) return r;
    out.resize(w, l, alphaLayers_);
    // Rows of unmade bands hold unwritten memory, so they must be filled before the copy.
    makeAlphaRows(z0, z0 + l);
    const size_t rowLen = size_t(w) * size_t(alphaLayers_);
    for (int i = 0; i < l; ++i) {
        const float* src = &alpha_[(size_t(z0 + i) * size_t(alphaWidth_) + size_t(x0)) * size_t(alphaLayers_)];
        std::copy(src, src + rowLen, &out.values[size_t(i) * rowLen]);
    }
    return r;
}

TerrainResult TerrainData::setAlphamaps(int x0, int z0, const AlphaBlock& b) {
    if (b.layers != alphaLayers_ ||
        b.values.size() != size_t(std::max(b.width, 0)) * size_t(std::max(b.length, 0)) * size_t(std::max(b.layers, 0)))
        return {TerrainError::SizeMismatch};
    TerrainResult r = checkBlock(x0, z0, b.width, b.length, alphaWidth_, alphaHeight_);
    if (!r || b.width == 0 || b.length == 0) return r;
    // The bands must exist before the write, even if the block covers them fully: making one later
    // would replace these weights with the source's.
    makeAlphaRows(z0, z0 + b.length);
    const size_t rowLen = size_t(b.width) * size_t(alphaLayers_);
    for (int i = 0; i < b.length; ++i) {
        float* dst = &alpha_[(size_t(z0 + i) * size_t(alphaWidth_) + size_t(x0)) * size_t(alphaLayers_)];
        const float* src = &b.values[size_t(i) * rowLen];
        // Each weight is clamped on its own; a texel's layers are not rescaled to sum to 1.
        for (size_t k = 0; k < rowLen; ++k) dst[k] = clamp01(src[k]);
    }
    ++alphaVersion_;
    const TerrainRect rect{x0, z0, b.width, b.length};
    for (TerrainListener* l : listeners_) l->alphamapsChanged(rect);
    return r;
}

// Null and repeated pointers are ignored, so a listener hears each change once. The list does not
// own them: a listener must be removed before it is destroyed, and must not add or remove any from
// inside a callback, because the notifying loops are walking this vector.
void TerrainData::addListener(TerrainListener* l) {
    if (l && std::find(listeners_.begin(), listeners_.end(), l) == listeners_.end()) listeners_.push_back(l);
}

void TerrainData::removeListener(TerrainListener* l) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), l), listeners_.end());
}

}  // namespace tv
