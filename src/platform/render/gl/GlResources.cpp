/*
 * Builds the fixed geometry that frames share and keeps GPU copies of meshes and terrain in step
 * with their CPU data. init has to run once, with the context current and the entry points loaded,
 * before the shared buffers are used. After that, upload and syncTerrain are called with the
 * assets to draw: they compare the copy hanging on the asset with its version or dirty flags and
 * send only what is out of date. The asset owns that copy, so the returned pointers are borrowed.
 * Each copy holds the Device by shared pointer, which lets its destructor tell whether GL may
 * still be called.
 */
#include "platform/render/gl/GlResources.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace tv::gl {

namespace {
constexpr int kChunk = TerrainRenderData::kChunkCells;
constexpr int kChunkVerts = TerrainRenderData::kChunkVertices;
}  // namespace

// An asset can outlive the window, so nothing is deleted once the device is marked dead. Names
// still 0 are harmless, as GL ignores them when deleting.
GlMesh::~GlMesh() {
    if (!dev || !dev->alive) return;
    dev->api.DeleteBuffers(1, &vbo);
    dev->api.DeleteBuffers(1, &ibo);
    dev->api.DeleteVertexArrays(1, &vao);
}

GlTerrain::~GlTerrain() {
    if (!dev || !dev->alive) return;
    for (Chunk& c : chunks) {
        dev->api.DeleteBuffers(1, &c.vbo);
        dev->api.DeleteVertexArrays(1, &c.vao);
    }
}

// Without loaded entry points nothing can have been created, and calling through the null pointer
// would crash. If init never ran the names are 0, which GL skips.
Resources::~Resources() {
    if (!gl_.DeleteBuffers) return;
    gl_.DeleteTextures(1, &dummyShadow_);
    gl_.DeleteBuffers(kLods, lodIbo_);
    gl_.DeleteVertexArrays(1, &emptyVao_);
    for (GLuint* b : {&domeVbo_, &domeIbo_, &sunVbo_}) gl_.DeleteBuffers(1, b);
    for (GLuint* a : {&domeVao_, &sunVao_}) gl_.DeleteVertexArrays(1, a);
}

void Resources::init() {
    gl_.GenVertexArrays(1, &emptyVao_);
    buildSky();
    buildTerrainIndices();

    gl_.GenTextures(1, &dummyShadow_);
    gl_.BindTexture(GL_TEXTURE_2D, dummyShadow_);
    // All bits set reads as depth 1.0, the far end. With the LEQUAL comparison below, any
    // reference depth clamped to 0...1 passes, so a lookup gives fully lit.
    uint32_t far = 0xFFFFFFFFu;
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // A sampler2DShadow needs comparison switched on; without it the lookup's result is undefined.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

// Index lists of a terrain chunk at each level of detail, shared by every chunk.
void Resources::buildTerrainIndices() {
    std::vector<uint16_t> idx;
    // A chunk's vertices are the square grid first, then four skirt rows of `row` vertices each.
    // With 32 cells, say, the grid takes 0 to 1088 and the skirts start at 1089, 1122, 1155 and
    // 1188. The vertices buildChunk writes must keep this order, and the last index must fit 16
    // bits.
    const int row = kChunk + 1, grid = row * row;
    auto g = [&](int i, int j) { return uint16_t(j * row + i); };
    gl_.GenBuffers(kLods, lodIbo_);
    for (int lod = 0; lod < kLods; ++lod) {
        // A coarser level strides over the same vertices, so changing level swaps only the index
        // buffer. The stride must divide kChunk, or i + s would run past the edge of the grid.
        int s = 1 << lod;
        idx.clear();
        for (int j = 0; j < kChunk; j += s)
            for (int i = 0; i < kChunk; i += s)
                idx.insert(idx.end(), {g(i, j), g(i + s, j), g(i + s, j + s), g(i, j), g(i + s, j + s), g(i, j + s)});
        // Skirts hang from the chunk's edges and hide the cracks between detail levels; edge by
        // edge, as an edge between chunks of one level needs none.
        const uint16_t sb = uint16_t(grid), st = uint16_t(grid + row), sl = uint16_t(grid + 2 * row), sr = uint16_t(grid + 3 * row);
        // Skirts face outwards (the -z and +x ones need the other winding).
        for (int k = 0; k < kChunk; k += s)
            idx.insert(idx.end(), {g(k, 0), uint16_t(sb + k + s), g(k + s, 0), g(k, 0), uint16_t(sb + k), uint16_t(sb + k + s)});
        // Callers find a single skirt by lodSkirtIndexCount, so the edge order and the six indices
        // per stride must stay. With 32 cells at stride 8, the grid is 4 * 4 * 6 = 96 indices and
        // each skirt 24.
        for (int k = 0; k < kChunk; k += s)
            idx.insert(idx.end(), {g(k, kChunk), g(k + s, kChunk), uint16_t(st + k + s), g(k, kChunk), uint16_t(st + k + s),
                                   uint16_t(st + k)});
        for (int k = 0; k < kChunk; k += s)
            idx.insert(idx.end(), {g(0, k), g(0, k + s), uint16_t(sl + k + s), g(0, k), uint16_t(sl + k + s), uint16_t(sl + k)});
        for (int k = 0; k < kChunk; k += s)
            idx.insert(idx.end(), {g(kChunk, k), uint16_t(sr + k + s), g(kChunk, k + s), g(kChunk, k), uint16_t(sr + k),
                                   uint16_t(sr + k + s)});
        // The element buffer binding belongs to the bound vertex array. buildSky has left none
        // bound, so the dome keeps its own index buffer.
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, lodIbo_[lod]);
        gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
        lodCount_[lod] = GLsizei(idx.size());
    }
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// The dome is 13 rings of 25 unit directions. The sky shader reads a_pos.y as the sine of the
// elevation, so the vectors must stay unit length.
void Resources::buildSky() {
    // Rings by elevation, close together near the horizon where the gradient turns.
    const float rings[] = {-90, -20, -6, -2, 0, 2, 5, 10, 18, 30, 50, 70, 90};
    const int segments = 24, nr = int(std::size(rings));
    std::vector<Vec3> dirs;
    domeRingSin_.clear();
    for (float e : rings) domeRingSin_.push_back(std::sin(glm::radians(e)));
    domeBandIndices_ = segments * 6;
    for (float e : rings)
        for (int k = 0; k <= segments; ++k) {
            // The ring's first direction is repeated at k == segments, so the last quad can use k
            // + 1 without wrapping round.
            float a = 2.f * float(M_PI) * float(k) / float(segments), el = glm::radians(e);
            dirs.push_back({std::cos(el) * std::sin(a), std::sin(el), std::cos(el) * std::cos(a)});
        }
    std::vector<uint16_t> idx;
    // Bands go in from the lowest ring up, 144 indices each, so drawing from a band's start to the
    // end of the list gives the cap above it. domeFirstIndexAbove depends on this order.
    for (int r = 0; r + 1 < nr; ++r)
        for (int k = 0; k < segments; ++k) {
            auto at = [&](int rr, int kk) { return uint16_t(rr * (segments + 1) + kk); };
            idx.insert(idx.end(), {at(r, k), at(r, k + 1), at(r + 1, k + 1), at(r, k), at(r + 1, k + 1), at(r + 1, k)});
        }
    domeCount_ = GLsizei(idx.size());
    gl_.GenVertexArrays(1, &domeVao_);
    gl_.GenBuffers(1, &domeVbo_);
    gl_.GenBuffers(1, &domeIbo_);
    gl_.BindVertexArray(domeVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, domeVbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(dirs.size() * sizeof(Vec3)), dirs.data(), GL_STATIC_DRAW);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    // Bound while domeVao_ is current, so the vertex array remembers it and a draw needs only the
    // array.
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, domeIbo_);
    gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);

    const Vec3 quad[6] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};
    gl_.GenVertexArrays(1, &sunVao_);
    gl_.GenBuffers(1, &sunVbo_);
    gl_.BindVertexArray(sunVao_);
    gl_.BindBuffer(GL_ARRAY_BUFFER, sunVbo_);
    gl_.BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vec3), nullptr);
    gl_.BindVertexArray(0);
}

// Skips each band whose upper ring lies at or below the given sine. For 3 degrees the upper rings
// from -20 to 2 pass, so five bands are skipped and the result is 720, the start of the band from
// 2 to 5. Below -20 degrees it is 0; at the zenith it equals domeCount_, leaving nothing to draw.
GLsizei Resources::domeFirstIndexAbove(float sinElevation) const {
    GLsizei first = 0;
    for (size_t r = 1; r < domeRingSin_.size() && domeRingSin_[r] <= sinElevation; ++r) first += domeBandIndices_;
    return std::min(first, domeCount_);
}

// A copy with the same device and version is returned untouched. One with an old version keeps its
// GL names and is refilled; a missing one, or one from another device, is replaced first.
GlMesh* Resources::upload(const Mesh& mesh) {
    auto* gm = dynamic_cast<GlMesh*>(mesh.gpu());
    if (gm && gm->dev == dev_ && gm->version == mesh.version()) return gm;
    if (!gm || gm->dev != dev_) {
        auto fresh = std::make_unique<GlMesh>();
        fresh->dev = dev_;
        gl_.GenVertexArrays(1, &fresh->vao);
        gl_.GenBuffers(1, &fresh->vbo);
        gl_.GenBuffers(1, &fresh->ibo);
        // Taken before the move, which leaves `fresh` empty.
        gm = fresh.get();
        mesh.setGpu(std::move(fresh));
    }
    const MeshData& d = mesh.data();
    struct V {
        float p[3];
        float n[3];
        uint8_t c[4];
    };
    std::vector<V> verts(d.positions.size());
    // Colours count only when there is one per vertex; otherwise each vertex gets the default
    // Color. Missing normals are filled in one by one, pointing up.
    const bool colored = d.colors.size() == d.positions.size();
    // Adding 0.5 rounds to nearest: 0.5 becomes 128, and 1 becomes 255.5, cut to 255. The clamp
    // keeps brighter values from overflowing the byte.
    auto byte = [](float v) { return uint8_t(clampf(v, 0.f, 1.f) * 255.f + 0.5f); };
    for (size_t i = 0; i < verts.size(); ++i) {
        V& v = verts[i];
        std::memcpy(v.p, &d.positions[i], sizeof v.p);
        Vec3 n = i < d.normals.size() ? d.normals[i] : Vec3(0, 1, 0);
        std::memcpy(v.n, &n, sizeof v.n);
        Color c = colored ? d.colors[i] : Color{};
        v.c[0] = byte(c.r);
        v.c[1] = byte(c.g);
        v.c[2] = byte(c.b);
        v.c[3] = byte(c.a);
    }
    gl_.BindVertexArray(gm->vao);
    gl_.BindBuffer(GL_ARRAY_BUFFER, gm->vbo);
    gl_.BufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(V)), verts.data(), GL_STATIC_DRAW);
    gl_.EnableVertexAttribArray(0);
    gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, p)));
    gl_.EnableVertexAttribArray(1);
    gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(V), reinterpret_cast<void*>(offsetof(V, n)));
    gl_.EnableVertexAttribArray(2);
    gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(V), reinterpret_cast<void*>(offsetof(V, c)));
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gm->ibo);
    // With 65535 vertices the highest valid index is 65534, so 16 bits hold it at half the memory.
    // Draws must pass the indexType recorded here.
    if (d.positions.size() <= 65535) {
        std::vector<uint16_t> idx(d.indices.begin(), d.indices.end());
        gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
        gm->indexType = GL_UNSIGNED_SHORT;
    } else {
        gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(d.indices.size() * 4), d.indices.data(), GL_STATIC_DRAW);
        gm->indexType = GL_UNSIGNED_INT;
    }
    gm->indexCount = GLsizei(d.indices.size());
    gm->version = mesh.version();
    gl_.BindVertexArray(0);
    return gm;
}

GlTerrain* Resources::syncTerrain(const TerrainItem& item, RenderStats& stats) {
    TerrainRenderData& d = *item.data;
    auto* gt = dynamic_cast<GlTerrain*>(d.gpu());
    const int chunkCount = d.chunksX() * d.chunksZ();
    // Chunk buffers are made anew for a first use, another device or a changed number of chunks.
    if (!gt || gt->dev != dev_ || int(gt->chunks.size()) != chunkCount) {
        auto fresh = std::make_unique<GlTerrain>();
        fresh->dev = dev_;
        fresh->chunks.resize(size_t(chunkCount));
        for (auto& c : fresh->chunks) {
            gl_.GenVertexArrays(1, &c.vao);
            gl_.GenBuffers(1, &c.vbo);
            gl_.BindVertexArray(c.vao);
            gl_.BindBuffer(GL_ARRAY_BUFFER, c.vbo);
            // Reserves the full size without data; later edits overwrite it in place. No index
            // buffer is attached here, since chunks share those of lodIndices.
            gl_.BufferData(GL_ARRAY_BUFFER, kChunkVerts * sizeof(TerrainVertex), nullptr, GL_DYNAMIC_DRAW);
            gl_.EnableVertexAttribArray(0);
            gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TerrainVertex),
                                    reinterpret_cast<void*>(offsetof(TerrainVertex, position)));
            gl_.EnableVertexAttribArray(1);
            gl_.VertexAttribPointer(1, 4, GL_BYTE, GL_TRUE, sizeof(TerrainVertex),
                                    reinterpret_cast<void*>(offsetof(TerrainVertex, normal)));
            gl_.EnableVertexAttribArray(2);
            gl_.VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(TerrainVertex),
                                    reinterpret_cast<void*>(offsetof(TerrainVertex, rgba)));
        }
        gl_.BindVertexArray(0);
        gt = fresh.get();
        d.setGpu(std::move(fresh));
        // The new buffers hold nothing yet, so every chunk has to be sent below.
        d.markAllDirty();
    }
    if (d.anyChunkDirty()) {
        for (int cz = 0; cz < d.chunksZ(); ++cz)
            for (int cx = 0; cx < d.chunksX(); ++cx) {
                if (!d.chunkDirty(cx, cz)) continue;
                // Chunks lie row by row along x: with four across, chunk (1, 2) is entry 9.
                auto& chunk = gt->chunks[size_t(cz * d.chunksX() + cx)];
                // Also refreshes the chunk's height range and coarsest usable level, so they match
                // the vertices sent. The scratch vector is reused between chunks and must hold at
                // least kChunkVerts vertices, as the upload reads that many.
                d.buildChunk(cx, cz, chunkScratch_, chunk.minY, chunk.maxY, &chunk.evenLevel);
                gl_.BindBuffer(GL_ARRAY_BUFFER, chunk.vbo);
                gl_.BufferSubData(GL_ARRAY_BUFFER, 0, kChunkVerts * sizeof(TerrainVertex), chunkScratch_.data());
                d.clearChunkDirty(cx, cz);
                ++stats.terrainChunkUploads;
            }
        d.clearAnyChunkDirty();
    }
    return gt;
}

}  // namespace tv::gl
