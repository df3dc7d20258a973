#pragma once
// What the GL backend keeps on the GPU for the scene: meshes and terrain chunks uploaded from the
// assets (held by the assets themselves), and the geometry every frame shares.
#include <memory>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/render/gl/GlApi.h"

namespace tv::gl {

// Outlives the renderer inside GPU resources held by assets: they free their GL objects only
// while the device that made them is alive (assets may be destroyed after the window).
struct Device {
    Api api;
    bool alive = true;
};

struct GlMesh final : GpuResource {
    std::shared_ptr<Device> dev;
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    GLenum indexType = GL_UNSIGNED_INT;
    uint32_t version = 0;
    ~GlMesh() override;
};

struct GlTerrain final : GpuResource {
    std::shared_ptr<Device> dev;
    struct Chunk {
        GLuint vao = 0, vbo = 0;
        float minY = 0, maxY = 0;
        int evenLevel = 0;  // the coarsest level of detail that carries all of the chunk
    };
    std::vector<Chunk> chunks;
    ~GlTerrain() override;
};

class Resources {
public:
    static constexpr int kLods = TerrainRenderData::kLevels;  // terrain cells of 1, 2, 4 and 8 samples

    explicit Resources(std::shared_ptr<Device> dev) : dev_(std::move(dev)), gl_(dev_->api) {}
    ~Resources();
    void init();

    // The mesh's buffers, uploaded again when its data changed.
    GlMesh* upload(const Mesh& mesh);
    // The terrain's chunk buffers, with the chunks its edits touched sent again.
    GlTerrain* syncTerrain(const TerrainItem& item, RenderStats& stats);

    GLuint lodIndices(int lod) const { return lodIbo_[lod]; }
    GLsizei lodIndexCount(int lod) const { return lodCount_[lod]; }
    // After the grid, the skirts of the -z, +z, -x and +x edges, this many indices each.
    static GLsizei lodSkirtIndexCount(int lod) { return TerrainRenderData::kChunkCells / (1 << lod) * 6; }
    GLuint domeVao() const { return domeVao_; }
    GLsizei domeIndexCount() const { return domeCount_; }
    // The dome's index list runs ring band by band from the nadir up: the first index of the
    // lowest band that reaches above `sinElevation`.
    GLsizei domeFirstIndexAbove(float sinElevation) const;
    GLuint sunVao() const { return sunVao_; }
    // Bound for passes whose vertices come from gl_VertexID alone.
    GLuint emptyVao() const { return emptyVao_; }
    // A one-texel depth map that shadows nothing, so the shadow sampler always has a texture.
    GLuint noShadow() const { return dummyShadow_; }

private:
    void buildTerrainIndices();
    void buildSky();

    std::shared_ptr<Device> dev_;
    Api& gl_;
    GLuint emptyVao_ = 0;
    GLuint domeVao_ = 0, domeVbo_ = 0, domeIbo_ = 0, sunVao_ = 0, sunVbo_ = 0;
    GLsizei domeCount_ = 0, domeBandIndices_ = 0;
    std::vector<float> domeRingSin_;  // sine of each ring's elevation, lowest first
    GLuint lodIbo_[kLods] = {};
    GLsizei lodCount_[kLods] = {};
    GLuint dummyShadow_ = 0;
    std::vector<TerrainVertex> chunkScratch_;
};

}  // namespace tv::gl
