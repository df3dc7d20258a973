#include "platform/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/Frustum.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlPainter2D.h"
#include "platform/render/gl/GlShaders.h"

namespace tv {

namespace {

using gl::Api;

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
    ~GlMesh() override {
        if (!dev || !dev->alive) return;
        dev->api.DeleteBuffers(1, &vbo);
        dev->api.DeleteBuffers(1, &ibo);
        dev->api.DeleteVertexArrays(1, &vao);
    }
};

constexpr int kChunk = TerrainRenderData::kChunkCells;
constexpr int kChunkVerts = TerrainRenderData::kChunkVertices;
constexpr int kLods = 4;  // cells of 1, 2, 4 and 8 samples

struct GlTerrain final : GpuResource {
    std::shared_ptr<Device> dev;
    struct Chunk {
        GLuint vao = 0, vbo = 0;
        float minY = 0, maxY = 0;
    };
    std::vector<Chunk> chunks;
    ~GlTerrain() override {
        if (!dev || !dev->alive) return;
        for (Chunk& c : chunks) {
            dev->api.DeleteBuffers(1, &c.vbo);
            dev->api.DeleteVertexArrays(1, &c.vao);
        }
    }
};

// Mirrors the Frame block in GlShaders.cpp (std140: every member here is 16-byte aligned).
struct FrameBlock {
    Mat4 viewProj;
    Mat4 shadowMatrix;
    Vec4 cameraPos;
    Vec4 sunDir;
    Vec4 sunColor;
    Vec4 ambientSky;
    Vec4 ambientGround;
    Vec4 fogColor;
    Vec4 fogParams;
    Vec4 skyTop;
    Vec4 skyHorizon;
    Vec4 skyGround;
    Vec4 shadowParams;
    glm::ivec4 lightCount;
    Vec4 lightPos[8];
    Vec4 lightColor[8];
    Vec4 lightDir[8];
};
static_assert(sizeof(FrameBlock) == 2 * 64 + 11 * 16 + 16 + 3 * 8 * 16);

struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int w = 0, h = 0, samples = 0;
    bool hasDepth = false;
};

Vec4 v4(Vec3 v, float w = 0) { return {v.x, v.y, v.z, w}; }

class GlRenderer final : public Renderer {
public:
    GlRenderer() : dev_(std::make_shared<Device>()), gl_(dev_->api) {}
    ~GlRenderer() override;

    bool init(Api::Loader loader, bool es, std::string& error);

    bool isNull() const override { return false; }
    const char* name() const override { return gl_.es ? "gles3" : "gl33"; }
    void beginFrame(int sw, int sh, int dw, int dh) override;
    void drawView(const FrameView& view) override;
    Painter2D& painter() override { return *painter_; }
    void endFrame() override;
    void applyQuality(const QualityLevel& level, bool applyExpensiveChanges) override;
    RenderStats stats() const override { return stats_; }
    bool readFrame(Image& out) override;
    void setKeepLastFrame(bool keep) override { keepLast_ = keep; }
    void finish() override { gl_.Finish(); }
    bool softwareRasteriser() const override { return software_; }

private:
    // The lamps that reach one draw, as that draw's uniforms; sent only when the list changes.
    struct LampUniforms {
        GLint pos = -1, color = -1, dir = -1;
        int last[4] = {-1, -1, -1, -1};
        int lastCount = -1;
    };
    // Lit programs come in variants: mesh or terrain, shadow taps (0, 1, 4, 9), with or without
    // lamps. Each is built the first time a draw needs it.
    struct LitProgram {
        GLuint id = 0;
        bool failed = false;
        GLint model = -1, normalMatrix = -1, color = -1, emissive = -1, origin = -1;
        LampUniforms lamps;
    };
    LitProgram* litProgram(bool terrain, int lamps);
    void useLit(LitProgram* p);
    int selectLamps(Vec3 center, Vec3 extents, int list[4]) const;
    void setLamps(LampUniforms& u, const int list[4], int n);

    GLuint buildProgram(const char* vs, const char* fs, bool withFrame, std::string& error,
                        const std::string& defines = {});
    void bindFrameBlock(GLuint program);
    void ensureTarget(Target& t, int w, int h, int samples, bool depth);
    void freeTarget(Target& t);
    void ensureShadowMap(int size);
    GlMesh* upload(const Mesh& mesh);
    void renderShadows(const FrameView& view, Mat4& shadowMatrix);
    void fillFrameBlock(const FrameView& view, const Mat4& shadowMatrix, bool shadows);
    void drawItems(const std::vector<DrawItem>& items);
    void drawTerrain(const FrameView& view, const TerrainItem& item);
    GlTerrain* syncTerrain(const TerrainItem& item);
    void blit(GLuint src, int sw, int sh, GLuint dst, int dw, int dh, bool linear);
    void buildSky();
    void drawSky(const FrameView& view);

    std::shared_ptr<Device> dev_;
    Api& gl_;
    std::unique_ptr<gl::GlPainter2D> painter_;
    LitProgram lit_[2][4][5];  // [terrain][shadow taps index][lamp count]
    LitProgram* bound_ = nullptr;
    int tapsIndex_ = 0;        // of the view being drawn
    GLuint skyProgram_ = 0, shadowProgram_ = 0, spriteProgram_ = 0, bakeProgram_ = 0;
    GLuint sunProgram_ = 0;
    GLint skyRadius_ = -1, sunRadius_ = -1, sunSize_ = -1, shadowLightModel_ = -1;
    GLuint frameUbo_ = 0, emptyVao_ = 0;
    GLuint domeVao_ = 0, domeVbo_ = 0, domeIbo_ = 0, sunVao_ = 0, sunVbo_ = 0;
    GLsizei domeCount_ = 0;
    GLuint lodIbo_[kLods] = {};
    GLsizei lodCount_[kLods] = {};
    GLuint dummyShadow_ = 0;

    Target scene_, screen_, resolve_;
    GLuint shadowTex_ = 0, shadowFbo_ = 0;
    int shadowSize_ = 0;
    float shadowTexelWorld_ = 0.05f;  // metres one shadow-map texel covers

    QualityLevel quality_;
    int msaa_ = 0;
    bool keepLast_ = false;
    bool software_ = false;  // the GL draws on the CPU (llvmpipe and the like)
    GLint defaultFbo_ = 0;

    int screenW_ = 0, screenH_ = 0, drawW_ = 0, drawH_ = 0, sceneW_ = 0, sceneH_ = 0;
    bool direct_ = true;       // the 3D view draws straight into the window
    bool screenOffscreen_ = false;  // 2D draws into screen_, then it is blitted to the window
    bool haveFrame_ = false;   // screen_ holds a finished frame
    FrameBlock block_{};
    int frameLights_ = 0;
    RenderStats stats_;
    int terrainUploads_ = 0;
    std::vector<TerrainVertex> chunkScratch_;
    struct ChunkDraw {
        float distance;
        int index, lod;
    };
    std::vector<ChunkDraw> chunkOrder_;
};

GlRenderer::~GlRenderer() {
    if (!gl_.DeleteProgram) return;
    painter_.reset();
    freeTarget(scene_);
    freeTarget(screen_);
    freeTarget(resolve_);
    if (shadowFbo_) gl_.DeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) gl_.DeleteTextures(1, &shadowTex_);
    gl_.DeleteTextures(1, &dummyShadow_);
    gl_.DeleteBuffers(kLods, lodIbo_);
    gl_.DeleteBuffers(1, &frameUbo_);
    gl_.DeleteVertexArrays(1, &emptyVao_);
    for (GLuint* b : {&domeVbo_, &domeIbo_, &sunVbo_}) gl_.DeleteBuffers(1, b);
    for (GLuint* a : {&domeVao_, &sunVao_}) gl_.DeleteVertexArrays(1, a);
    for (auto& byTerrain : lit_)
        for (auto& byTaps : byTerrain)
            for (LitProgram& p : byTaps)
                if (p.id) gl_.DeleteProgram(p.id);
    for (GLuint p : {skyProgram_, sunProgram_, shadowProgram_, spriteProgram_, bakeProgram_})
        if (p) gl_.DeleteProgram(p);
    dev_->alive = false;
}

GLuint GlRenderer::buildProgram(const char* vs, const char* fs, bool withFrame, std::string& error,
                                const std::string& defines) {
    std::string prefix = gl::glslPrefix(gl_.es) + defines;
    std::string frame = withFrame ? std::string(gl::kFrameBlock) + gl::kCommonLib : std::string();
    std::string vsrc = prefix + frame + (withFrame ? gl::kVertexLib : "") + vs;
    std::string fsrc = prefix + frame + (withFrame ? gl::kLightingLib : "") + fs;
    auto compile = [&](GLenum type, const std::string& src) -> GLuint {
        GLuint s = gl_.CreateShader(type);
        const char* p = src.c_str();
        gl_.ShaderSource(s, 1, &p, nullptr);
        gl_.CompileShader(s);
        GLint ok = 0;
        gl_.GetShaderiv(s, GL_COMPILE_STATUS, &ok);
        if (!ok) {
            char buf[2048] = {};
            gl_.GetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
            error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + buf;
            gl_.DeleteShader(s);
            return 0;
        }
        return s;
    };
    GLuint v = compile(GL_VERTEX_SHADER, vsrc);
    if (!v) return 0;
    GLuint f = compile(GL_FRAGMENT_SHADER, fsrc);
    if (!f) {
        gl_.DeleteShader(v);
        return 0;
    }
    GLuint prog = gl_.CreateProgram();
    gl_.AttachShader(prog, v);
    gl_.AttachShader(prog, f);
    gl_.LinkProgram(prog);
    gl_.DeleteShader(v);
    gl_.DeleteShader(f);
    GLint ok = 0;
    gl_.GetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[2048] = {};
        gl_.GetProgramInfoLog(prog, sizeof buf - 1, nullptr, buf);
        error = std::string("link: ") + buf;
        gl_.DeleteProgram(prog);
        return 0;
    }
    if (withFrame) bindFrameBlock(prog);
    return prog;
}

void GlRenderer::bindFrameBlock(GLuint program) {
    GLuint idx = gl_.GetUniformBlockIndex(program, "Frame");
    if (idx != GL_INVALID_INDEX) gl_.UniformBlockBinding(program, idx, 0);
    gl_.UseProgram(program);
    GLint s = gl_.GetUniformLocation(program, "u_shadowMap");
    if (s >= 0) gl_.Uniform1i(s, 1);
}

GlRenderer::LitProgram* GlRenderer::litProgram(bool terrain, int lamps) {
    LitProgram& p = lit_[terrain ? 1 : 0][tapsIndex_][lamps];
    if (p.id) return &p;
    if (p.failed) return nullptr;
    static const int taps[4] = {0, 1, 4, 9};
    std::string defines = "#define TV_SHADOW_TAPS " + std::to_string(taps[tapsIndex_]) + "\n#define TV_LAMPS " +
                          std::to_string(lamps) + "\n";
    std::string error;
    p.id = terrain ? buildProgram(gl::kTerrainVs, gl::kTerrainFs, true, error, defines)
                   : buildProgram(gl::kMeshVs, gl::kMeshFs, true, error, defines);
    if (!p.id) {
        p.failed = true;
        logError("renderer: " + std::string(terrain ? "terrain" : "mesh") + " shader: " + error);
        return nullptr;
    }
    p.model = gl_.GetUniformLocation(p.id, "u_model");
    p.normalMatrix = gl_.GetUniformLocation(p.id, "u_normalMatrix");
    p.color = gl_.GetUniformLocation(p.id, "u_color");
    p.emissive = gl_.GetUniformLocation(p.id, "u_emissive");
    p.origin = gl_.GetUniformLocation(p.id, "u_origin");
    p.lamps.pos = gl_.GetUniformLocation(p.id, "u_lampPos");
    p.lamps.color = gl_.GetUniformLocation(p.id, "u_lampColor");
    p.lamps.dir = gl_.GetUniformLocation(p.id, "u_lampDir");
    bound_ = nullptr;  // building changed the current program
    return &p;
}

void GlRenderer::useLit(LitProgram* p) {
    if (p == bound_) return;
    gl_.UseProgram(p->id);
    bound_ = p;
}

bool GlRenderer::init(Api::Loader loader, bool es, std::string& error) {
    const char* missing = nullptr;
    if (!gl_.load(loader, &missing)) {
        error = std::string("GL entry point missing: ") + (missing ? missing : "?");
        gl_ = Api{};
        return false;
    }
    gl_.es = es;
    if (const GLubyte* name = gl_.GetString(GL_RENDERER)) {
        const std::string r(reinterpret_cast<const char*>(name));
        for (const char* s : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
            if (r.find(s) != std::string::npos) software_ = true;
    }

    // The common variants now, so a broken shader shows at start-up; the rest on first use.
    if (!litProgram(false, 0) || !litProgram(true, 0) || !litProgram(false, 1)) {
        error = "lit shaders did not build (see the log)";
        return false;
    }

    skyProgram_ = buildProgram(gl::kSkyVs, gl::kSkyFs, true, error);
    if (!skyProgram_) return false;
    skyRadius_ = gl_.GetUniformLocation(skyProgram_, "u_radius");
    sunProgram_ = buildProgram(gl::kSunVs, gl::kSunFs, true, error);
    if (!sunProgram_) return false;
    sunRadius_ = gl_.GetUniformLocation(sunProgram_, "u_radius");
    sunSize_ = gl_.GetUniformLocation(sunProgram_, "u_size");

    shadowProgram_ = buildProgram(gl::kShadowVs, gl::kShadowFs, false, error);
    if (!shadowProgram_) return false;
    shadowLightModel_ = gl_.GetUniformLocation(shadowProgram_, "u_lightModel");

    spriteProgram_ = buildProgram(gl::kSpriteVs, gl::kSpriteFs, false, error);
    if (!spriteProgram_) return false;
    bakeProgram_ = buildProgram(gl::kSpriteBakeVs, gl::kSpriteBakeFs, false, error);
    if (!bakeProgram_) return false;

    gl_.GenBuffers(1, &frameUbo_);
    gl_.BindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
    gl_.BufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    gl_.BindBufferBase(GL_UNIFORM_BUFFER, 0, frameUbo_);
    gl_.GenVertexArrays(1, &emptyVao_);
    buildSky();

    // Index lists of a terrain chunk at each level of detail, shared by every chunk.
    std::vector<uint16_t> idx;
    const int row = kChunk + 1, grid = row * row;
    auto g = [&](int i, int j) { return uint16_t(j * row + i); };
    gl_.GenBuffers(kLods, lodIbo_);
    for (int lod = 0; lod < kLods; ++lod) {
        int s = 1 << lod;
        idx.clear();
        for (int j = 0; j < kChunk; j += s)
            for (int i = 0; i < kChunk; i += s)
                idx.insert(idx.end(), {g(i, j), g(i + s, j), g(i + s, j + s), g(i, j), g(i + s, j + s), g(i, j + s)});
        // Skirts hang from the chunk's edges and hide the cracks between detail levels.
        for (int k = 0; k < kChunk; k += s) {
            uint16_t sb = uint16_t(grid), st = uint16_t(grid + row), sl = uint16_t(grid + 2 * row), sr = uint16_t(grid + 3 * row);
            // Skirts face outwards (the -z and +x ones need the other winding).
            idx.insert(idx.end(), {g(k, 0), uint16_t(sb + k + s), g(k + s, 0), g(k, 0), uint16_t(sb + k), uint16_t(sb + k + s)});
            idx.insert(idx.end(), {g(k, kChunk), g(k + s, kChunk), uint16_t(st + k + s), g(k, kChunk), uint16_t(st + k + s),
                                   uint16_t(st + k)});
            idx.insert(idx.end(), {g(0, k), g(0, k + s), uint16_t(sl + k + s), g(0, k), uint16_t(sl + k + s), uint16_t(sl + k)});
            idx.insert(idx.end(), {g(kChunk, k), uint16_t(sr + k + s), g(kChunk, k + s), g(kChunk, k), uint16_t(sr + k),
                                   uint16_t(sr + k + s)});
        }
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, lodIbo_[lod]);
        gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * 2), idx.data(), GL_STATIC_DRAW);
        lodCount_[lod] = GLsizei(idx.size());
    }
    gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);

    // A stand-in, so the shadow sampler always has a complete texture behind it.
    gl_.GenTextures(1, &dummyShadow_);
    gl_.BindTexture(GL_TEXTURE_2D, dummyShadow_);
    uint32_t far = 0xFFFFFFFFu;
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, &far);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    // The window's own framebuffer is not always 0 (some platforms hand out an object).
    gl_.GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &defaultFbo_);

    painter_ = std::make_unique<gl::GlPainter2D>(gl_, Font::defaultFont());
    painter_->init(spriteProgram_, bakeProgram_);

    GLenum err = gl_.GetError();
    if (err != GL_NO_ERROR) {
        error = "GL error " + std::to_string(err) + " while setting up the renderer";
        return false;
    }
    return true;
}

void GlRenderer::freeTarget(Target& t) {
    if (t.fbo) gl_.DeleteFramebuffers(1, &t.fbo);
    if (t.color) gl_.DeleteRenderbuffers(1, &t.color);
    if (t.depth) gl_.DeleteRenderbuffers(1, &t.depth);
    t = {};
}

void GlRenderer::ensureTarget(Target& t, int w, int h, int samples, bool depth) {
    if (t.fbo && t.w == w && t.h == h && t.samples == samples && t.hasDepth == depth) return;
    freeTarget(t);
    t.w = w;
    t.h = h;
    t.samples = samples;
    t.hasDepth = depth;
    gl_.GenFramebuffers(1, &t.fbo);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    gl_.GenRenderbuffers(1, &t.color);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, t.color);
    if (samples > 0) gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    else gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    if (depth) {
        gl_.GenRenderbuffers(1, &t.depth);
        gl_.BindRenderbuffer(GL_RENDERBUFFER, t.depth);
        if (samples > 0) gl_.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        else gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        logWarning("renderer: offscreen target " + std::to_string(w) + "x" + std::to_string(h) + " is incomplete");
}

void GlRenderer::ensureShadowMap(int size) {
    if (size == shadowSize_ && shadowTex_) return;
    if (shadowFbo_) gl_.DeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) gl_.DeleteTextures(1, &shadowTex_);
    shadowFbo_ = shadowTex_ = 0;
    shadowSize_ = size;
    if (size <= 0) return;
    gl_.GenTextures(1, &shadowTex_);
    gl_.BindTexture(GL_TEXTURE_2D, shadowTex_);
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // Linear filtering of the compare softens every tap's edge (four texels each). Nearest saves a
    // CPU rasteriser only about a sixth of the shadows' cost and leaves stair-stepped edges.
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    gl_.GenFramebuffers(1, &shadowFbo_);
    gl_.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    GLenum none = GL_NONE;
    gl_.DrawBuffers(1, &none);
    gl_.ReadBuffer(GL_NONE);
    if (gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        logWarning("renderer: shadow map target is incomplete; shadows off");
        gl_.DeleteFramebuffers(1, &shadowFbo_);
        gl_.DeleteTextures(1, &shadowTex_);
        shadowFbo_ = shadowTex_ = 0;
        shadowSize_ = 0;
    }
}

void GlRenderer::applyQuality(const QualityLevel& level, bool applyExpensiveChanges) {
    int samples = msaa_;
    quality_ = level;
    if (applyExpensiveChanges) {
        GLint maxSamples = 0;
        gl_.GetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        samples = std::min(level.msaaSamples, int(maxSamples));
        // A rasteriser on the CPU shades every sample: multisampling would triple the frame.
        if (software_) samples = 0;
    }
    msaa_ = samples;
    quality_.msaaSamples = samples;
    // Targets and the shadow map follow at the next frame.
}

void GlRenderer::beginFrame(int sw, int sh, int dw, int dh) {
    screenW_ = std::max(1, sw);
    screenH_ = std::max(1, sh);
    drawW_ = std::max(1, dw);
    drawH_ = std::max(1, dh);
    sceneW_ = std::max(1, int(std::lround(float(screenW_) * quality_.renderScale)));
    sceneH_ = std::max(1, int(std::lround(float(screenH_) * quality_.renderScale)));

    screenOffscreen_ = keepLast_ || screenW_ != drawW_ || screenH_ != drawH_;
    direct_ = !screenOffscreen_ && msaa_ == 0 && sceneW_ == screenW_ && sceneH_ == screenH_;
    if (screenOffscreen_) ensureTarget(screen_, screenW_, screenH_, 0, false);
    else if (screen_.fbo) freeTarget(screen_);
    if (!direct_) ensureTarget(scene_, sceneW_, sceneH_, msaa_, true);
    else if (scene_.fbo) freeTarget(scene_);
    ensureShadowMap(quality_.shadowMapSize);

    int uploads = stats_.terrainChunkUploads;
    stats_ = {};
    stats_.terrainChunkUploads = uploads;
    stats_.sceneTargetWidth = sceneW_;
    stats_.sceneTargetHeight = sceneH_;
    stats_.msaaSamples = msaa_;
    stats_.shadowMapSize = shadowSize_;

    gl_.BindFramebuffer(GL_FRAMEBUFFER, direct_ ? GLuint(defaultFbo_) : scene_.fbo);
    gl_.Viewport(0, 0, sceneW_, sceneH_);
    gl_.DepthMask(GL_TRUE);
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.ClearColor(0, 0, 0, 1);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    painter_->begin(Vec2(float(screenW_), float(screenH_)));
    haveFrame_ = false;
}

GlMesh* GlRenderer::upload(const Mesh& mesh) {
    auto* gm = dynamic_cast<GlMesh*>(mesh.gpu());
    if (gm && gm->dev == dev_ && gm->version == mesh.version()) return gm;
    if (!gm || gm->dev != dev_) {
        auto fresh = std::make_unique<GlMesh>();
        fresh->dev = dev_;
        gl_.GenVertexArrays(1, &fresh->vao);
        gl_.GenBuffers(1, &fresh->vbo);
        gl_.GenBuffers(1, &fresh->ibo);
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
    const bool colored = d.colors.size() == d.positions.size();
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

void GlRenderer::renderShadows(const FrameView& v, Mat4& shadowMatrix) {
    // One map around the part of the view nearest the camera, sized by the quality level.
    const float r = std::max(5.f, quality_.shadowDistance * 0.5f);
    shadowTexelWorld_ = 2.f * r / float(std::max(1, shadowSize_));
    Vec3 center = v.cameraPosition + v.cameraForward * r * 0.8f;
    Vec3 dir = v.sun.direction;
    Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lightView = glm::lookAt(center - dir * r * 3.f, center, up);
    Mat4 lightProj = glm::ortho(-r, r, -r, r, 0.1f, r * 6.f);
    // Snap to whole texels so the shadows do not crawl as the camera moves.
    Mat4 vp = lightProj * lightView;
    Vec4 o = vp * Vec4(0, 0, 0, 1);
    float half = float(shadowSize_) * 0.5f;
    Vec2 texel(o.x * half, o.y * half);
    Vec2 snapped = glm::round(texel);
    lightProj[3][0] += (snapped.x - texel.x) / half;
    lightProj[3][1] += (snapped.y - texel.y) / half;
    vp = lightProj * lightView;
    Mat4 bias = glm::translate(Mat4(1.f), Vec3(0.5f)) * glm::scale(Mat4(1.f), Vec3(0.5f));
    shadowMatrix = bias * vp;

    gl_.BindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    gl_.Viewport(0, 0, shadowSize_, shadowSize_);
    gl_.DepthMask(GL_TRUE);
    gl_.Clear(GL_DEPTH_BUFFER_BIT);
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LESS);
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_POLYGON_OFFSET_FILL);
    gl_.PolygonOffset(2.5f, 8.f);
    gl_.UseProgram(shadowProgram_);
    Frustum box(vp);
    for (const DrawItem& it : v.shadowCasters) {
        if (!box.visible(it.bounds.center, it.bounds.extents)) continue;
        GlMesh* gm = upload(*it.mesh);
        Mat4 m = vp * it.model;
        gl_.UniformMatrix4fv(shadowLightModel_, 1, GL_FALSE, &m[0][0]);
        gl_.BindVertexArray(gm->vao);
        gl_.DrawElements(GL_TRIANGLES, gm->indexCount, gm->indexType, nullptr);
        ++stats_.shadowDrawCalls;
    }
    gl_.Disable(GL_POLYGON_OFFSET_FILL);
    gl_.BindVertexArray(0);
}

void GlRenderer::fillFrameBlock(const FrameView& v, const Mat4& shadowMatrix, bool shadows) {
    FrameBlock& b = block_;
    b.viewProj = v.projection * v.view;
    b.shadowMatrix = shadowMatrix;
    b.cameraPos = v4(v.cameraPosition, 1);
    b.sunDir = v4(v.hasSun ? v.sun.direction : Vec3(0, -1, 0), v.hasSun ? 1.f : 0.f);
    b.sunColor = v4(v.hasSun ? v.sun.color : Vec3(0), shadows ? 1.f : 0.f);
    b.ambientSky = v4(v.env.ambientSky);
    b.ambientGround = v4(v.env.ambientGround);
    b.fogColor = v4(v.env.fogColor, v.env.fog ? 1.f : 0.f);
    b.fogParams = {v.env.fogStart, v.env.fogEnd, shadowSize_ > 0 ? 1.f / float(shadowSize_) : 0.f,
                   float(quality_.shadowFilterTaps)};
    b.skyTop = v4(v.env.skyTop);
    b.skyHorizon = v4(v.env.skyHorizon);
    b.skyGround = v4(v.env.ground);
    b.shadowParams = {shadowTexelWorld_ * 2.f, v.colourGrade ? 1.f : 0.f, 0, 0};
    int n = std::min(int(v.lights.size()), FrameView::kMaxLights);
    b.lightCount = {n, 0, 0, 0};
    frameLights_ = n;
    for (auto& byTerrain : lit_)
        for (auto& byTaps : byTerrain)
            for (LitProgram& p : byTaps) p.lamps.lastCount = -1;
    for (int i = 0; i < n; ++i) {
        const LightItem& l = v.lights[size_t(i)];
        b.lightPos[i] = v4(l.position, l.range);
        b.lightColor[i] = v4(l.color, float(l.type));
        // Point lamps get a cone edge past every direction.
        b.lightDir[i] = v4(l.direction, l.type == 2 ? l.spotCos : -2.f);
    }
    gl_.BindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
    gl_.BufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &b);
    gl_.BindBufferBase(GL_UNIFORM_BUFFER, 0, frameUbo_);
}

int GlRenderer::selectLamps(Vec3 center, Vec3 extents, int list[4]) const {
    int n = 0;
    for (int i = 0; i < frameLights_ && n < 4; ++i) {
        // A lamp reaches the box when its range sphere touches it.
        Vec3 p(block_.lightPos[i]);
        float range = block_.lightPos[i].w;
        Vec3 d = glm::max(glm::abs(p - center) - extents, Vec3(0));
        if (glm::dot(d, d) < range * range) list[n++] = i;
    }
    return n;
}

void GlRenderer::setLamps(LampUniforms& u, const int list[4], int n) {
    if (n == u.lastCount && std::equal(list, list + n, u.last)) return;
    Vec4 pos[4], color[4], dir[4];
    for (int k = 0; k < n; ++k) {
        pos[k] = block_.lightPos[list[k]];
        color[k] = block_.lightColor[list[k]];
        dir[k] = block_.lightDir[list[k]];
    }
    gl_.Uniform4fv(u.pos, n, &pos[0].x);
    gl_.Uniform4fv(u.color, n, &color[0].x);
    gl_.Uniform4fv(u.dir, n, &dir[0].x);
    std::copy(list, list + n, u.last);
    u.lastCount = n;
}

void GlRenderer::drawItems(const std::vector<DrawItem>& items) {
    bool mirrored = false;
    gl_.FrontFace(GL_CCW);
    for (const DrawItem& it : items) {
        int lamps[4];
        int n = selectLamps(it.bounds.center, it.bounds.extents, lamps);
        LitProgram* p = litProgram(false, n);
        if (!p) continue;
        useLit(p);
        GlMesh* gm = upload(*it.mesh);
        Mat3 m3(it.model);
        bool mir = glm::determinant(m3) < 0;
        if (mir != mirrored) {
            // A mirroring scale turns the winding around.
            gl_.FrontFace(mir ? GL_CW : GL_CCW);
            mirrored = mir;
        }
        Mat4 nm(glm::transpose(glm::inverse(m3)));
        Color c = it.material->color(), e = it.material->emissive();
        gl_.UniformMatrix4fv(p->model, 1, GL_FALSE, &it.model[0][0]);
        gl_.UniformMatrix4fv(p->normalMatrix, 1, GL_FALSE, &nm[0][0]);
        gl_.Uniform4f(p->color, c.r, c.g, c.b, c.a);
        gl_.Uniform4f(p->emissive, e.r, e.g, e.b, 1);
        if (n > 0) setLamps(p->lamps, lamps, n);
        gl_.BindVertexArray(gm->vao);
        gl_.DrawElements(GL_TRIANGLES, gm->indexCount, gm->indexType, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += gm->indexCount / 3;
    }
    gl_.FrontFace(GL_CCW);
}

GlTerrain* GlRenderer::syncTerrain(const TerrainItem& item) {
    TerrainRenderData& d = *item.data;
    auto* gt = dynamic_cast<GlTerrain*>(d.gpu());
    const int chunkCount = d.chunksX() * d.chunksZ();
    if (!gt || gt->dev != dev_ || int(gt->chunks.size()) != chunkCount) {
        auto fresh = std::make_unique<GlTerrain>();
        fresh->dev = dev_;
        fresh->chunks.resize(size_t(chunkCount));
        for (auto& c : fresh->chunks) {
            gl_.GenVertexArrays(1, &c.vao);
            gl_.GenBuffers(1, &c.vbo);
            gl_.BindVertexArray(c.vao);
            gl_.BindBuffer(GL_ARRAY_BUFFER, c.vbo);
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
        d.markAllDirty();
    }
    if (d.anyChunkDirty()) {
        for (int cz = 0; cz < d.chunksZ(); ++cz)
            for (int cx = 0; cx < d.chunksX(); ++cx) {
                if (!d.chunkDirty(cx, cz)) continue;
                auto& chunk = gt->chunks[size_t(cz * d.chunksX() + cx)];
                d.buildChunk(cx, cz, chunkScratch_, chunk.minY, chunk.maxY);
                gl_.BindBuffer(GL_ARRAY_BUFFER, chunk.vbo);
                gl_.BufferSubData(GL_ARRAY_BUFFER, 0, kChunkVerts * sizeof(TerrainVertex), chunkScratch_.data());
                d.clearChunkDirty(cx, cz);
                ++stats_.terrainChunkUploads;
            }
        d.clearAnyChunkDirty();
    }
    return gt;
}

void GlRenderer::drawTerrain(const FrameView& v, const TerrainItem& item) {
    GlTerrain* gt = syncTerrain(item);
    const TerrainData& t = item.data->terrain();
    const Vec3 scale = t.heightmapScale();
    const float chunkX = float(kChunk) * scale.x, chunkZ = float(kChunk) * scale.z;
    const float chunkSize = std::max(chunkX, chunkZ);
    const int nx = item.data->chunksX();

    // Visible chunks, nearest first, so hills in front hide the ones behind from the shader.
    Frustum frustum(v.projection * v.view);
    chunkOrder_.clear();
    for (int cz = 0; cz < item.data->chunksZ(); ++cz)
        for (int cx = 0; cx < nx; ++cx) {
            const auto& c = gt->chunks[size_t(cz * nx + cx)];
            Vec3 lo = item.origin + Vec3(float(cx) * chunkX, c.minY, float(cz) * chunkZ);
            Vec3 hi = item.origin + Vec3(float(cx + 1) * chunkX, c.maxY, float(cz + 1) * chunkZ);
            Vec3 center = (lo + hi) * 0.5f, ext = (hi - lo) * 0.5f;
            float dist = glm::length(center - v.cameraPosition) - glm::length(Vec2(ext.x, ext.z));
            if (dist > v.farPlane || !frustum.visible(center, ext)) continue;
            // Detail by distance in chunk widths: llvmpipe pays per triangle as much as per pixel,
            // and far triangles cover few pixels.
            float far = dist / chunkSize, near = quality_.terrainDetail;
            int lod = far < near ? 0 : far < near * 2.5f ? 1 : far < near * 5.f ? 2 : 3;
            chunkOrder_.push_back({dist, cz * nx + cx, lod});
        }
    std::sort(chunkOrder_.begin(), chunkOrder_.end(),
              [](const ChunkDraw& a, const ChunkDraw& b) { return a.distance < b.distance; });

    for (const ChunkDraw& cd : chunkOrder_) {
        const auto& c = gt->chunks[size_t(cd.index)];
        int cx = cd.index % nx, cz = cd.index / nx;
        Vec3 lo = item.origin + Vec3(float(cx) * chunkX, c.minY, float(cz) * chunkZ);
        Vec3 hi = item.origin + Vec3(float(cx + 1) * chunkX, c.maxY, float(cz + 1) * chunkZ);
        int lamps[4];
        int n = selectLamps((lo + hi) * 0.5f, (hi - lo) * 0.5f, lamps);
        LitProgram* p = litProgram(true, n);
        if (!p) continue;
        if (p != bound_) {
            useLit(p);
            gl_.Uniform3f(p->origin, item.origin.x, item.origin.y, item.origin.z);
        }
        if (n > 0) setLamps(p->lamps, lamps, n);
        gl_.BindVertexArray(c.vao);
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, lodIbo_[cd.lod]);
        gl_.DrawElements(GL_TRIANGLES, lodCount_[cd.lod], GL_UNSIGNED_SHORT, nullptr);
        ++stats_.drawCalls;
        ++stats_.terrainChunksDrawn;
        stats_.triangles += lodCount_[cd.lod] / 3;
    }
    gl_.BindVertexArray(0);
}

void GlRenderer::drawView(const FrameView& v) {
    Mat4 shadowMatrix(1.f);
    bool shadows = v.hasSun && v.sunShadows && shadowSize_ > 0 && shadowFbo_;
    if (shadows) renderShadows(v, shadowMatrix);

    gl_.BindFramebuffer(GL_FRAMEBUFFER, direct_ ? GLuint(defaultFbo_) : scene_.fbo);
    gl_.Viewport(0, 0, sceneW_, sceneH_);
    gl_.DepthMask(GL_TRUE);
    switch (v.clearMode) {
        case 0: gl_.Clear(GL_DEPTH_BUFFER_BIT); break;  // the sky fills what stays empty
        case 1:
            gl_.ClearColor(v.background.x, v.background.y, v.background.z, 1);
            gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case 2: gl_.Clear(GL_DEPTH_BUFFER_BIT); break;
        default: break;
    }
    fillFrameBlock(v, shadowMatrix, shadows);
    int taps = quality_.shadowFilterTaps;
    tapsIndex_ = !shadows ? 0 : taps >= 9 ? 3 : taps >= 4 ? 2 : 1;
    bound_ = nullptr;
    gl_.ActiveTexture(GL_TEXTURE1);
    gl_.BindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : dummyShadow_);
    gl_.ActiveTexture(GL_TEXTURE0);

    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.Enable(GL_CULL_FACE);
    gl_.CullFace(GL_BACK);
    gl_.Disable(GL_BLEND);

    drawItems(v.opaque);
    for (const TerrainItem& t : v.terrains) drawTerrain(v, t);

    if (v.clearMode == 0) drawSky(v);

    if (!v.transparent.empty()) {
        gl_.Enable(GL_BLEND);
        gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl_.DepthMask(GL_FALSE);
        drawItems(v.transparent);
        gl_.DepthMask(GL_TRUE);
        gl_.Disable(GL_BLEND);
    }
}

void GlRenderer::buildSky() {
    // Rings by elevation, close together near the horizon where the gradient turns.
    const float rings[] = {-90, -20, -6, -2, 0, 2, 5, 10, 18, 30, 50, 70, 90};
    const int segments = 24, nr = int(std::size(rings));
    std::vector<Vec3> dirs;
    for (float e : rings)
        for (int k = 0; k <= segments; ++k) {
            float a = 2.f * float(M_PI) * float(k) / float(segments), el = glm::radians(e);
            dirs.push_back({std::cos(el) * std::sin(a), std::sin(el), std::cos(el) * std::cos(a)});
        }
    std::vector<uint16_t> idx;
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

void GlRenderer::drawSky(const FrameView& v) {
    // Last, so only the pixels nothing covered are shaded; at the far plane, inside the dome.
    const float radius = v.farPlane * 0.9f;
    bound_ = nullptr;
    gl_.DepthMask(GL_FALSE);
    gl_.Disable(GL_CULL_FACE);
    gl_.UseProgram(skyProgram_);
    gl_.Uniform1f(skyRadius_, radius);
    gl_.BindVertexArray(domeVao_);
    gl_.DrawElements(GL_TRIANGLES, domeCount_, GL_UNSIGNED_SHORT, nullptr);
    if (v.hasSun && glm::length(v.sun.color) > 1e-3f) {
        gl_.Enable(GL_BLEND);
        gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        gl_.UseProgram(sunProgram_);
        gl_.Uniform1f(sunRadius_, radius);
        gl_.Uniform1f(sunSize_, 0.03f);
        gl_.BindVertexArray(sunVao_);
        gl_.DrawArrays(GL_TRIANGLES, 0, 6);
        gl_.Disable(GL_BLEND);
    }
    gl_.BindVertexArray(0);
    gl_.Enable(GL_CULL_FACE);
    gl_.DepthMask(GL_TRUE);
}

void GlRenderer::blit(GLuint src, int sw, int sh, GLuint dst, int dw, int dh, bool linear) {
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, src);
    gl_.BindFramebuffer(GL_DRAW_FRAMEBUFFER, dst);
    gl_.BlitFramebuffer(0, 0, sw, sh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, linear ? GL_LINEAR : GL_NEAREST);
}

void GlRenderer::endFrame() {
    const GLuint window = GLuint(defaultFbo_);
    const GLuint screenFbo = screenOffscreen_ ? screen_.fbo : window;
    gl_.Disable(GL_SCISSOR_TEST);
    if (!direct_) {
        bool sameSize = sceneW_ == screenW_ && sceneH_ == screenH_;
        // A multisampled image resolves only at its own size and into its own format, which the
        // window's (a browser canvas without alpha, say) need not be; resolve, then copy.
        if (scene_.samples > 0 && (!sameSize || screenFbo == window)) {
            ensureTarget(resolve_, sceneW_, sceneH_, 0, false);
            blit(scene_.fbo, sceneW_, sceneH_, resolve_.fbo, sceneW_, sceneH_, false);
            blit(resolve_.fbo, sceneW_, sceneH_, screenFbo, screenW_, screenH_, true);
        } else {
            blit(scene_.fbo, sceneW_, sceneH_, screenFbo, screenW_, screenH_, !sameSize);
        }
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, screenFbo);
    gl_.Viewport(0, 0, screenW_, screenH_);
    stats_.spriteQuads = painter_->quadCount();
    painter_->flush();
    if (screenOffscreen_) {
        blit(screen_.fbo, screenW_, screenH_, window, drawW_, drawH_, screenW_ != drawW_ || screenH_ != drawH_);
        haveFrame_ = true;
    }
    gl_.BindFramebuffer(GL_FRAMEBUFFER, window);
    // Start drawing now, while the next frame is prepared; not every present does this itself
    // (an offscreen EGL surface does not).
    gl_.Flush();
}

bool GlRenderer::readFrame(Image& out) {
    GLuint src;
    int w, h;
    if (screenOffscreen_ && haveFrame_) {
        src = screen_.fbo;
        w = screenW_;
        h = screenH_;
    } else {
        src = GLuint(defaultFbo_);
        w = drawW_;
        h = drawH_;
    }
    if (w <= 0 || h <= 0) return false;
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, src);
    if (src == 0) gl_.ReadBuffer(GL_BACK);
    gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
    std::vector<uint8_t> raw(size_t(w) * size_t(h) * 4);
    gl_.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    gl_.BindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(defaultFbo_));
    if (gl_.GetError() != GL_NO_ERROR) return false;
    out.width = w;
    out.height = h;
    out.rgba.resize(raw.size());
    const size_t rowBytes = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&out.rgba[size_t(y) * rowBytes], &raw[size_t(h - 1 - y) * rowBytes], rowBytes);
    return true;
}

}  // namespace

std::unique_ptr<Renderer> createGlRenderer(void* (*loader)(const char*), bool es, std::string& error) {
    auto r = std::make_unique<GlRenderer>();
    if (!r->init(loader, es, error)) return nullptr;
    return r;
}

}  // namespace tv
