#include "platform/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/Frustum.h"
#include "platform/render/Material.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlPainter2D.h"
#include "platform/render/gl/GlResources.h"
#include "platform/render/gl/GlShaders.h"
#include "platform/render/gl/GlTargets.h"

// The GL backend's draw passes: the sun's shadow map, the lit meshes and terrain, the sky, then
// the 2D painter over it all. GPU resources live in GlResources, render targets in GlTargets.

namespace tv {

namespace {

using gl::Api;
using gl::GlMesh;
using gl::GlTerrain;

constexpr int kChunk = TerrainRenderData::kChunkCells;
static_assert(kChunk <= 32, "a row of a chunk's cells is kept as the bits of one word");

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
    Vec4 ambientMid;
    Vec4 ambientSlope;
    Vec4 toSun;
    Vec4 sunLight;
};
static_assert(sizeof(FrameBlock) == 2 * 64 + 11 * 16 + 16 + 3 * 8 * 16 + 4 * 16);

Vec4 v4(Vec3 v, float w = 0) { return {v.x, v.y, v.z, w}; }

class GlRenderer final : public Renderer {
public:
    GlRenderer() : dev_(std::make_shared<gl::Device>()), gl_(dev_->api), res_(dev_), targets_(gl_) {
        casterDrawn_.reserve(512);
        casterPrints_.reserve(512);
        terrainRuns_.reserve(1024);
        for (auto& byKind : warmedLamps_) std::fill(std::begin(byKind), std::end(byKind), -1);
    }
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
    bool readFrame(Image& out) override { return targets_.read(out); }
    void setKeepLastFrame(bool keep) override { keepLast_ = keep; }
    void finish() override { gl_.Finish(); }
    bool softwareRasteriser() const override { return software_; }
    void setGlow(bool on) override { glow_ = on; }
    void setWarmUp(bool on) override { warmUp_ = on; }
    void prepareMesh(const Mesh& mesh) override {
        if (!mesh.data().empty()) res_.upload(mesh);
    }
    void setCacheFolder(const std::string& folder) override {
        painter_->setSpriteCache(folder.empty() ? std::string() : folder + "/sprites.cache");
    }

private:
    // The lamps that reach one draw, as that draw's uniforms; sent only when the list changes.
    struct LampUniforms {
        GLint pos = -1, color = -1, dir = -1;
        int last[kLampsPerDraw] = {-1, -1, -1, -1};
        int lastCount = -1;
    };
    // Lit programs come in variants: mesh, ground (faceted or smooth, each plain or in the colour
    // grade), shadow taps (0, 1, 4, 9), with or without lamps. Each is built the first time a
    // draw needs it. The ground grades per pixel or per vertex, so the grade is a variant there,
    // not a branch every pixel pays for.
    struct LitProgram {
        GLuint id = 0;
        bool failed = false;
        GLint model = -1, normalMatrix = -1, color = -1, emissive = -1, origin = -1;
        LampUniforms lamps;
    };
    LitProgram* litProgram(bool terrain, int taps, int lamps);
    void useLit(LitProgram* p);
    void setLamps(LampUniforms& u, const int list[], int n);

    GLuint buildProgram(const char* vs, const char* fs, bool withFrame, std::string& error,
                        const std::string& defines = {});
    void bindFrameBlock(GLuint program);
    void renderShadows(const FrameView& view, Mat4& shadowMatrix);
    void fillFrameBlock(const FrameView& view, const Mat4& shadowMatrix, bool shadows);
    void drawItems(const std::vector<DrawItem>& items);
    void drawTerrain(const FrameView& view, const TerrainItem& item);
    void drawSky(const FrameView& view);
    // The sine of the lowest elevation at which open sky can show this frame (-1: anywhere).
    float lowestOpenSky(const FrameView& view);
    void drawGlow();
    // In a warm-up frame: one triangle with every lit variant this view could come to use, so the
    // driver makes them now (a CPU rasteriser compiles each on its first draw).
    void warmVariants(const FrameView& view);
    // Shadows are looked up only where a caster's shadow can fall: inside the map's box and under
    // the ground print of some caster (its box swept along the sunlight down to the lowest ground).
    void findCasterPrints(const FrameView& view);
    bool mayBeShadowed(Vec3 center, Vec3 extents) const;

    std::shared_ptr<gl::Device> dev_;
    Api& gl_;
    gl::Resources res_;
    gl::Targets targets_;
    std::unique_ptr<gl::GlPainter2D> painter_;
    static constexpr int kKinds = 5;  // mesh; ground faceted, graded; smooth, graded
    int kind(bool terrain) const { return terrain ? 1 + (smoothGround_ ? 2 : 0) + (graded_ ? 1 : 0) : 0; }
    LitProgram lit_[kKinds][4][kLampsPerDraw + 1];  // [kind][shadow taps index][lamp count]
    bool graded_ = false;  // the view being drawn is in the player's colour grade
    bool smoothGround_ = false;  // the ground is lit per vertex (the levels without shadows)
    LitProgram* bound_ = nullptr;
    int tapsIndex_ = 0;        // of the view being drawn; 0 without shadows
    Frustum shadowBox_{Mat4(1.f)};
    std::vector<const DrawItem*> casterDrawn_;  // the casters in the map this frame
    std::vector<Vec4> casterPrints_;  // x, z of the least corner, x, z of the greatest
    bool everywhereShadowed_ = false;  // a sun so low that prints would reach the horizon
    GLuint skyProgram_ = 0, shadowProgram_ = 0, spriteProgram_ = 0, bakeProgram_ = 0;
    GLuint sunProgram_ = 0, flatProgram_ = 0, boxProgram_ = 0;
    GLuint glowBright_ = 0, glowBlur_ = 0, glowAdd_ = 0, copyProgram_ = 0;
    GLint glowBlurStep_ = -1, glowStrength_ = -1;
    bool glow_ = false, glowThisFrame_ = false;
    bool warmUp_ = false;
    int warmedLamps_[kKinds][4];  // [kind][taps index]: lamp counts made, -1 none
    GLint skyLowest_ = -1;
    GLint skyRadius_ = -1, sunRadius_ = -1, sunSize_ = -1, shadowLightModel_ = -1;
    GLuint frameUbo_ = 0;
    float shadowTexelWorld_ = 0.05f;  // metres one shadow-map texel covers

    QualityLevel quality_;
    int msaa_ = 0;
    bool keepLast_ = false;
    bool software_ = false;  // the GL draws on the CPU (llvmpipe and the like)

    FrameBlock block_{};
    RenderStats stats_;
    struct ChunkDraw {
        float distance;
        int index, lod;
    };
    std::vector<ChunkDraw> chunkOrder_;
    struct TerrainRun {
        int first, count;  // indices
        bool shadowed;
    };
    std::vector<TerrainRun> terrainRuns_;  // of the chunk being drawn
    std::vector<int8_t> chunkLod_;  // per chunk of the terrain being drawn: its level, -1 not drawn
};

GlRenderer::~GlRenderer() {
    if (!gl_.DeleteProgram) return;
    painter_.reset();
    gl_.DeleteBuffers(1, &frameUbo_);
    for (auto& byTerrain : lit_)
        for (auto& byTaps : byTerrain)
            for (LitProgram& p : byTaps)
                if (p.id) gl_.DeleteProgram(p.id);
    for (GLuint p : {skyProgram_, sunProgram_, shadowProgram_, spriteProgram_, flatProgram_, boxProgram_, bakeProgram_,
                     glowBright_, glowBlur_, glowAdd_, copyProgram_})
        if (p) gl_.DeleteProgram(p);
    dev_->alive = false;  // the targets and shared resources go after this, with the context still current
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

GlRenderer::LitProgram* GlRenderer::litProgram(bool terrain, int tapsIndex, int lamps) {
    LitProgram& p = lit_[kind(terrain)][tapsIndex][lamps];
    if (p.id) return &p;
    if (p.failed) return nullptr;
    static const int taps[4] = {0, 1, 4, 9};
    const int k = kind(terrain);
    std::string defines = "#define TV_SHADOW_TAPS " + std::to_string(taps[tapsIndex]) + "\n#define TV_LAMPS " +
                          std::to_string(lamps) + "\n#define TV_GRADE " + (k == 2 || k == 4 ? "1" : "0") +
                          "\n#define TV_SMOOTH_GROUND " + (k >= 3 ? "1" : "0") + "\n";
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
    smoothGround_ = true;
    const bool smoothBuilt = litProgram(true, 0, 0) != nullptr;
    smoothGround_ = false;
    if (!smoothBuilt || !litProgram(false, 0, 0) || !litProgram(true, 0, 0) || !litProgram(false, 0, 1)) {
        error = "lit shaders did not build (see the log)";
        return false;
    }

    skyProgram_ = buildProgram(gl::kSkyVs, gl::kSkyFs, true, error);
    if (!skyProgram_) return false;
    skyRadius_ = gl_.GetUniformLocation(skyProgram_, "u_radius");
    skyLowest_ = gl_.GetUniformLocation(skyProgram_, "u_lowest");
    sunProgram_ = buildProgram(gl::kSunVs, gl::kSunFs, true, error);
    if (!sunProgram_) return false;
    sunRadius_ = gl_.GetUniformLocation(sunProgram_, "u_radius");
    sunSize_ = gl_.GetUniformLocation(sunProgram_, "u_size");

    shadowProgram_ = buildProgram(gl::kShadowVs, gl::kShadowFs, false, error);
    if (!shadowProgram_) return false;
    shadowLightModel_ = gl_.GetUniformLocation(shadowProgram_, "u_lightModel");

    spriteProgram_ = buildProgram(gl::kSpriteVs, gl::kSpriteFs, false, error);
    if (!spriteProgram_) return false;
    flatProgram_ = buildProgram(gl::kSpriteFlatVs, gl::kSpriteFlatFs, false, error);
    if (!flatProgram_) return false;
    boxProgram_ = buildProgram(gl::kSpriteVs, gl::kSpriteBoxFs, false, error);
    if (!boxProgram_) return false;
    bakeProgram_ = buildProgram(gl::kSpriteBakeVs, gl::kSpriteBakeFs, false, error);
    if (!bakeProgram_) return false;
    glowBright_ = buildProgram(gl::kFullScreenVs, gl::kGlowBrightFs, false, error);
    glowBlur_ = buildProgram(gl::kFullScreenVs, gl::kGlowBlurFs, false, error);
    glowAdd_ = buildProgram(gl::kFullScreenVs, gl::kGlowAddFs, false, error);
    copyProgram_ = buildProgram(gl::kCopyVs, gl::kCopyFs, false, error);
    if (!glowBright_ || !glowBlur_ || !glowAdd_ || !copyProgram_) return false;
    for (GLuint p : {glowBright_, glowBlur_, glowAdd_, copyProgram_}) {
        gl_.UseProgram(p);
        gl_.Uniform1i(gl_.GetUniformLocation(p, "u_src"), 0);
    }
    glowBlurStep_ = gl_.GetUniformLocation(glowBlur_, "u_step");
    glowStrength_ = gl_.GetUniformLocation(glowAdd_, "u_strength");

    gl_.GenBuffers(1, &frameUbo_);
    gl_.BindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
    gl_.BufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
    gl_.BindBufferBase(GL_UNIFORM_BUFFER, 0, frameUbo_);
    res_.init();
    targets_.init();
    targets_.setCopyProgram(copyProgram_, res_.emptyVao());
    targets_.setCpuRasteriser(software_);

    painter_ = std::make_unique<gl::GlPainter2D>(gl_, Font::defaultFont());
    painter_->init(spriteProgram_, boxProgram_, flatProgram_, bakeProgram_);

    GLenum err = gl_.GetError();
    if (err != GL_NO_ERROR) {
        error = "GL error " + std::to_string(err) + " while setting up the renderer";
        return false;
    }
    return true;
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
    painter_->prepareSprites();
    glowThisFrame_ = glow_;
    targets_.begin(sw, sh, dw, dh, quality_.renderScale, msaa_, keepLast_, quality_.shadowMapSize, glowThisFrame_);

    int uploads = stats_.terrainChunkUploads;
    stats_ = {};
    stats_.terrainChunkUploads = uploads;
    stats_.sceneTargetWidth = targets_.sceneWidth();
    stats_.sceneTargetHeight = targets_.sceneHeight();
    stats_.msaaSamples = msaa_;
    stats_.shadowMapSize = targets_.shadowSize();

    gl_.BindFramebuffer(GL_FRAMEBUFFER, targets_.sceneFbo());
    gl_.Viewport(0, 0, targets_.sceneWidth(), targets_.sceneHeight());
    gl_.DepthMask(GL_TRUE);
    gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    gl_.ClearColor(0, 0, 0, 1);
    gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    painter_->begin(Vec2(float(std::max(1, sw)), float(std::max(1, sh))));
}

void GlRenderer::endFrame() {
    gl_.Disable(GL_SCISSOR_TEST);
    targets_.resolveScene();
    if (glowThisFrame_) drawGlow();
    stats_.spriteQuads = painter_->quadCount();
    painter_->flush();
    targets_.present();
    // Start drawing now, while the next frame is prepared; not every present does this itself
    // (an offscreen EGL surface does not).
    gl_.Flush();
}

void GlRenderer::renderShadows(const FrameView& v, Mat4& shadowMatrix) {
    // One map around the part of the view nearest the camera, sized by the quality level.
    const int size = targets_.shadowSize();
    const float r = std::max(5.f, quality_.shadowDistance * 0.5f);
    shadowTexelWorld_ = 2.f * r / float(std::max(1, size));
    Vec3 center = v.cameraPosition + v.cameraForward * r * 0.8f;
    Vec3 dir = v.sun.direction;
    Vec3 up = std::fabs(dir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lightView = glm::lookAt(center - dir * r * 3.f, center, up);
    Mat4 lightProj = glm::ortho(-r, r, -r, r, 0.1f, r * 6.f);
    // Snap to whole texels so the shadows do not crawl as the camera moves.
    Mat4 vp = lightProj * lightView;
    Vec4 o = vp * Vec4(0, 0, 0, 1);
    float half = float(size) * 0.5f;
    Vec2 texel(o.x * half, o.y * half);
    Vec2 snapped = glm::round(texel);
    lightProj[3][0] += (snapped.x - texel.x) / half;
    lightProj[3][1] += (snapped.y - texel.y) / half;
    vp = lightProj * lightView;
    Mat4 bias = glm::translate(Mat4(1.f), Vec3(0.5f)) * glm::scale(Mat4(1.f), Vec3(0.5f));
    shadowMatrix = bias * vp;

    gl_.BindFramebuffer(GL_FRAMEBUFFER, targets_.shadowFbo());
    gl_.Viewport(0, 0, size, size);
    gl_.DepthMask(GL_TRUE);
    gl_.Clear(GL_DEPTH_BUFFER_BIT);
    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LESS);
    gl_.Disable(GL_CULL_FACE);
    gl_.Enable(GL_POLYGON_OFFSET_FILL);
    gl_.PolygonOffset(2.5f, 8.f);
    gl_.UseProgram(shadowProgram_);
    shadowBox_ = Frustum(vp);
    casterDrawn_.clear();
    for (const DrawItem& it : v.shadowCasters) {
        if (!shadowBox_.visible(it.bounds.center, it.bounds.extents)) continue;
        casterDrawn_.push_back(&it);
        GlMesh* gm = res_.upload(*it.mesh);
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
    b.fogParams = {v.env.fogStart, v.env.fogEnd, targets_.shadowSize() > 0 ? 1.f / float(targets_.shadowSize()) : 0.f,
                   float(quality_.shadowFilterTaps)};
    b.ambientMid = v4((v.env.ambientSky + v.env.ambientGround) * 0.5f);
    b.ambientSlope = v4((v.env.ambientSky - v.env.ambientGround) * 0.5f);
    b.toSun = v4(-Vec3(b.sunDir));
    b.sunLight = v4(Vec3(b.sunColor) * b.sunDir.w);
    b.skyTop = v4(v.env.skyTop);
    b.skyHorizon = v4(v.env.skyHorizon);
    b.skyGround = v4(v.env.ground);
    b.shadowParams = {shadowTexelWorld_ * 2.f, v.colourGrade ? 1.f : 0.f, 0, 0};
    int n = std::min(int(v.lights.size()), FrameView::kMaxLights);
    b.lightCount = {n, 0, 0, 0};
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

void GlRenderer::setLamps(LampUniforms& u, const int list[], int n) {
    if (n == u.lastCount && std::equal(list, list + n, u.last)) return;
    Vec4 pos[kLampsPerDraw], color[kLampsPerDraw], dir[kLampsPerDraw];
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
        const int n = it.lampCount;
        const int taps = tapsIndex_ && mayBeShadowed(it.bounds.center, it.bounds.extents) ? tapsIndex_ : 0;
        LitProgram* p = litProgram(false, taps, n);
        if (!p) continue;
        useLit(p);
        GlMesh* gm = res_.upload(*it.mesh);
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
        if (n > 0) setLamps(p->lamps, it.lamps, n);
        gl_.BindVertexArray(gm->vao);
        gl_.DrawElements(GL_TRIANGLES, gm->indexCount, gm->indexType, nullptr);
        ++stats_.drawCalls;
        stats_.triangles += gm->indexCount / 3;
    }
    gl_.FrontFace(GL_CCW);
}

void GlRenderer::drawTerrain(const FrameView& v, const TerrainItem& item) {
    GlTerrain* gt = res_.syncTerrain(item, stats_);
    const TerrainData& t = item.data->terrain();
    const Vec3 scale = t.heightmapScale();
    const float chunkX = float(kChunk) * scale.x, chunkZ = float(kChunk) * scale.z;
    const float chunkSize = std::max(chunkX, chunkZ);
    const int nx = item.data->chunksX();

    // Visible chunks, nearest first, so hills in front hide the ones behind from the shader.
    Frustum frustum(v.projection * v.view);
    chunkOrder_.clear();
    chunkOrder_.reserve(size_t(nx * item.data->chunksZ()));  // every chunk: room from the first frame on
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
            // Smooth ground that coarser cells carry as well takes them, one level further at
            // most, so the per-sample unevenness thins out no sooner than with distance.
            if (smoothGround_) lod = std::max(lod, std::min(c.evenLevel, lod + 1));
            chunkOrder_.push_back({dist, cz * nx + cx, lod});
        }
    std::sort(chunkOrder_.begin(), chunkOrder_.end(),
              [](const ChunkDraw& a, const ChunkDraw& b) { return a.distance < b.distance; });
    const int nz = item.data->chunksZ();
    chunkLod_.assign(size_t(nx * nz), int8_t(-1));
    for (const ChunkDraw& cd : chunkOrder_) chunkLod_[size_t(cd.index)] = int8_t(cd.lod);

    const float cellX = scale.x, cellZ = scale.z;
    bool lastShadowed = false;  // the kind of the last terrain draw
    for (const ChunkDraw& cd : chunkOrder_) {
        const auto& c = gt->chunks[size_t(cd.index)];
        int cx = cd.index % nx, cz = cd.index / nx;
        Vec3 lo = item.origin + Vec3(float(cx) * chunkX, c.minY, float(cz) * chunkZ);
        Vec3 hi = item.origin + Vec3(float(cx + 1) * chunkX, c.maxY, float(cz + 1) * chunkZ);
        int lamps[kLampsPerDraw];
        const int n = lampsReaching(v.lights, (lo + hi) * 0.5f, (hi - lo) * 0.5f, lamps);
        // The ground shades its first lamp per pixel: a spot, if one reaches the chunk.
        for (int k = 1; k < n; ++k)
            if (v.lights[size_t(lamps[k])].type == 2 && v.lights[size_t(lamps[0])].type != 2) {
                std::swap(lamps[0], lamps[k]);
                break;
            }
        // The cells some caster's print reaches take the shadowed shader, the rest the plain one:
        // the ground is most of the screen, and most of it is in no shadow. Per row of cells, a
        // mask of its columns; a print is widened by what the lookup's filter and normal offset
        // reach.
        uint32_t cols[kChunk] = {};
        bool anyShadowed = false;
        if (tapsIndex_ && mayBeShadowed((lo + hi) * 0.5f, (hi - lo) * 0.5f)) {
            if (everywhereShadowed_) {
                std::fill(std::begin(cols), std::end(cols), ~uint32_t(0));
                anyShadowed = true;
            }
            const float pad = shadowTexelWorld_ * 4.f;
            for (const Vec4& pr : casterPrints_) {
                if (everywhereShadowed_) break;
                if (pr.z + pad < lo.x || pr.x - pad > hi.x || pr.w + pad < lo.z || pr.y - pad > hi.z) continue;
                const int r0 = std::max(0, int(std::floor((pr.y - pad - lo.z) / cellZ)));
                const int r1 = std::min(kChunk - 1, int(std::floor((pr.w + pad - lo.z) / cellZ)));
                const int c0 = std::max(0, int(std::floor((pr.x - pad - lo.x) / cellX)));
                const int c1 = std::min(kChunk - 1, int(std::floor((pr.z + pad - lo.x) / cellX)));
                if (r0 > r1 || c0 > c1) continue;
                const uint32_t span = (c1 - c0 == 31 ? ~uint32_t(0) : ((uint32_t(1) << (c1 - c0 + 1)) - 1)) << c0;
                for (int r = r0; r <= r1; ++r) cols[r] |= span;
                anyShadowed = true;
            }
        }
        gl_.BindVertexArray(c.vao);
        gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, res_.lodIndices(cd.lod));
        auto draw = [&](bool shadowed, int first, int count) {
            LitProgram* p = litProgram(true, shadowed ? tapsIndex_ : 0, n);
            if (!p || count <= 0) return;
            if (p != bound_) {
                useLit(p);
                gl_.Uniform3f(p->origin, item.origin.x, item.origin.y, item.origin.z);
            }
            if (n > 0) setLamps(p->lamps, lamps, n);
            gl_.DrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, reinterpret_cast<void*>(size_t(first) * 2));
            ++stats_.drawCalls;
            stats_.triangles += count / 3;
        };
        // Index lists run row by row, cell by cell (cells of `step` samples), then the skirts: a
        // run of cells of one kind is one draw, across the ends of rows too. A gap of a few plain
        // cells between shadowed ones is drawn shadowed rather than split off. Runs of one kind
        // are drawn together, the kind last bound first: a change of program costs the driver
        // far more than a draw.
        terrainRuns_.clear();
        auto run = [&](bool shadowed, int first, int count) {
            if (count <= 0) return;
            if (!terrainRuns_.empty() && terrainRuns_.back().shadowed == shadowed &&
                terrainRuns_.back().first + terrainRuns_.back().count == first)
                terrainRuns_.back().count += count;
            else
                terrainRuns_.push_back({first, count, shadowed});
        };
        const int step = 1 << cd.lod, side = kChunk / step, grid = side * side * 6;
        const uint32_t cellBits = (uint32_t(1) << step) - 1;
        constexpr int kMinGap = 4;
        int runStart = 0, plainFrom = -1;
        bool runShadowed = false;
        for (int g = 0; g < side && anyShadowed; ++g) {
            uint32_t m = 0;
            for (int k = 0; k < step; ++k) m |= cols[g * step + k];
            for (int x = 0; x < side; ++x) {
                const int cell = g * side + x;
                const bool shadowed = ((m >> (x * step)) & cellBits) != 0;
                if (!shadowed) {
                    if (runShadowed && plainFrom < 0) plainFrom = cell;
                    continue;
                }
                if (runShadowed) {
                    // A shadowed cell after a short plain gap keeps the shadowed run going.
                    if (plainFrom >= 0 && cell - plainFrom >= kMinGap) {
                        run(true, runStart * 6, (plainFrom - runStart) * 6);
                        run(false, plainFrom * 6, (cell - plainFrom) * 6);
                        runStart = cell;
                    }
                } else {
                    run(false, runStart * 6, (cell - runStart) * 6);
                    runStart = cell;
                    runShadowed = true;
                }
                plainFrom = -1;
            }
        }
        if (runShadowed && plainFrom >= 0) {
            run(true, runStart * 6, (plainFrom - runStart) * 6);
            runStart = plainFrom;
            runShadowed = false;
        }
        run(runShadowed, runStart * 6, grid - runStart * 6);
        // A skirt only where the chunk across the edge is drawn at another level (or not at all,
        // or there is none): between chunks of one level the edges meet exactly.
        const bool skirt[4] = {cz == 0 || chunkLod_[size_t(cd.index - nx)] != cd.lod,
                               cz == nz - 1 || chunkLod_[size_t(cd.index + nx)] != cd.lod,
                               cx == 0 || chunkLod_[size_t(cd.index - 1)] != cd.lod,
                               cx == nx - 1 || chunkLod_[size_t(cd.index + 1)] != cd.lod};
        const int edge = gl::Resources::lodSkirtIndexCount(cd.lod);
        for (int e = 0; e < 4; ++e)
            if (skirt[e]) run(anyShadowed, grid + e * edge, edge);
        for (bool kind : {lastShadowed, !lastShadowed})
            for (const TerrainRun& r : terrainRuns_)
                if (r.shadowed == kind) {
                    draw(kind, r.first, r.count);
                    lastShadowed = kind;
                }
        ++stats_.terrainChunksDrawn;
    }
    gl_.BindVertexArray(0);
}

void GlRenderer::warmVariants(const FrameView& v) {
    const int maxLamps = std::min(int(v.lights.size()), kLampsPerDraw);
    // In a frame that is shown, the triangles are scissored away: the driver still makes each
    // variant on the draw.
    if (!warmUp_) {
        gl_.Enable(GL_SCISSOR_TEST);
        gl_.Scissor(0, 0, 0, 0);
    }
    int list[kLampsPerDraw] = {0, 1, 2, 3};
    GLuint meshVao = 0, terrainVao = 0;
    GLenum meshIndices = GL_UNSIGNED_SHORT;
    for (const DrawItem& it : v.opaque) {
        const GlMesh* gm = res_.upload(*it.mesh);
        meshVao = gm->vao;
        meshIndices = gm->indexType;
        break;
    }
    for (const TerrainItem& t : v.terrains) {
        GlTerrain* gt = res_.syncTerrain(t, stats_);
        if (!gt->chunks.empty()) terrainVao = gt->chunks.front().vao;
        break;
    }
    for (int terrain = 0; terrain < 2; ++terrain) {
        const GLuint vao = terrain ? terrainVao : meshVao;
        if (!vao) continue;
        gl_.BindVertexArray(vao);
        if (terrain) gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, res_.lodIndices(0));
        for (int taps : {0, tapsIndex_})
            for (int n = 0; n <= maxLamps; ++n) {
                LitProgram* p = litProgram(terrain != 0, taps, n);
                if (!p) continue;
                useLit(p);
                if (n > 0) setLamps(p->lamps, list, n);
                gl_.DrawElements(GL_TRIANGLES, 3, terrain ? GL_UNSIGNED_SHORT : meshIndices, nullptr);
            }
    }
    // Blending is part of what the driver compiles: meshes also in the transparent pass's state,
    // so a see-through one coming into view (or into the shadow) later compiles nothing either.
    if (meshVao) {
        gl_.BindVertexArray(meshVao);
        gl_.Enable(GL_BLEND);
        gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        gl_.DepthMask(GL_FALSE);
        for (int taps : {0, tapsIndex_})
            for (int n = 0; n <= maxLamps; ++n) {
                LitProgram* p = litProgram(false, taps, n);
                if (!p) continue;
                useLit(p);
                if (n > 0) setLamps(p->lamps, list, n);
                gl_.DrawElements(GL_TRIANGLES, 3, meshIndices, nullptr);
            }
        gl_.DepthMask(GL_TRUE);
        gl_.Disable(GL_BLEND);
    }
    gl_.BindVertexArray(0);
    if (!warmUp_) gl_.Disable(GL_SCISSOR_TEST);
    for (int terrain = 0; terrain < 2; ++terrain)
        if (terrain ? terrainVao : meshVao)
            for (int t : {0, tapsIndex_})
                warmedLamps_[kind(terrain != 0)][t] = std::max(warmedLamps_[kind(terrain != 0)][t], maxLamps);
}

void GlRenderer::findCasterPrints(const FrameView& v) {
    casterPrints_.clear();
    const Vec3 d = v.sun.direction;
    everywhereShadowed_ = d.y > -0.05f;
    if (everywhereShadowed_) return;
    // The lowest ground anything can stand on this frame: terrain chunks (their skirts included)
    // and the bottoms of the meshes drawn.
    float floor = 1e30f;
    for (const TerrainItem& t : v.terrains) {
        GlTerrain* gt = res_.syncTerrain(t, stats_);
        for (const auto& c : gt->chunks) floor = std::min(floor, t.origin.y + c.minY);
    }
    for (const DrawItem& it : v.opaque) floor = std::min(floor, it.bounds.center.y - it.bounds.extents.y);
    for (const DrawItem* it : casterDrawn_) floor = std::min(floor, it->bounds.center.y - it->bounds.extents.y);
    for (const DrawItem* it : casterDrawn_) {
        const Vec3 lo = it->bounds.center - it->bounds.extents, hi = it->bounds.center + it->bounds.extents;
        // The top corners swept down to the floor bound the print (the box's own bottom is inside).
        const float reach = (hi.y - floor) / -d.y;
        const Vec2 shift(d.x * reach, d.z * reach);
        const Vec2 a(lo.x, lo.z), b(hi.x, hi.z);
        const Vec2 pmin = glm::min(a, a + shift), pmax = glm::max(b, b + shift);
        casterPrints_.push_back({pmin.x, pmin.y, pmax.x, pmax.y});
    }
}

bool GlRenderer::mayBeShadowed(Vec3 center, Vec3 ext) const {
    if (!shadowBox_.visible(center, ext)) return false;
    if (everywhereShadowed_) return true;
    const Vec2 lo(center.x - ext.x, center.z - ext.z), hi(center.x + ext.x, center.z + ext.z);
    for (const Vec4& p : casterPrints_)
        if (lo.x <= p.z && hi.x >= p.x && lo.y <= p.w && hi.y >= p.y) return true;
    return false;
}

void GlRenderer::drawView(const FrameView& v) {
    Mat4 shadowMatrix(1.f);
    bool shadows = v.hasSun && v.sunShadows && targets_.shadowSize() > 0 && targets_.shadowFbo();
    if (shadows) renderShadows(v, shadowMatrix);

    gl_.BindFramebuffer(GL_FRAMEBUFFER, targets_.sceneFbo());
    gl_.Viewport(0, 0, targets_.sceneWidth(), targets_.sceneHeight());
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
    if (shadows) findCasterPrints(v);
    graded_ = v.colourGrade;
    // Without shadows nothing on the ground needs light per pixel but the furrows and a lamp's
    // cone: the rest is lit per vertex, smooth.
    smoothGround_ = quality_.shadowMapSize == 0;
    int taps = quality_.shadowFilterTaps;
    tapsIndex_ = !shadows ? 0 : taps >= 9 ? 3 : taps >= 4 ? 2 : 1;
    bound_ = nullptr;
    gl_.ActiveTexture(GL_TEXTURE1);
    gl_.BindTexture(GL_TEXTURE_2D, shadows ? targets_.shadowMap() : res_.noShadow());
    gl_.ActiveTexture(GL_TEXTURE0);

    gl_.Enable(GL_DEPTH_TEST);
    gl_.DepthFunc(GL_LEQUAL);
    gl_.Enable(GL_CULL_FACE);
    gl_.CullFace(GL_BACK);
    gl_.Disable(GL_BLEND);

    drawItems(v.opaque);
    for (const TerrainItem& t : v.terrains) drawTerrain(v, t);
    // Every variant the view could come to need is made the first time its lamps are seen (in a
    // load's unseen frame as a rule), so none is compiled one by one as lamps come and go.
    const int lampsSeen = std::min(int(v.lights.size()), kLampsPerDraw);
    const bool meshesCold = !v.opaque.empty() && warmedLamps_[kind(false)][tapsIndex_] < lampsSeen;
    const bool groundCold = !v.terrains.empty() && warmedLamps_[kind(true)][tapsIndex_] < lampsSeen;
    if (warmUp_ || meshesCold || groundCold) warmVariants(v);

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

void GlRenderer::drawGlow() {
    // Half size by a plain copy, the bright parts at a quarter, blurred both ways there, then
    // added over the whole picture: the only full-size pass is the last.
    targets_.ensureGlow();
    targets_.copyForGlow();
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_CULL_FACE);
    gl_.Disable(GL_BLEND);
    gl_.DepthMask(GL_FALSE);
    gl_.BindVertexArray(res_.emptyVao());
    gl_.ActiveTexture(GL_TEXTURE0);
    auto pass = [&](GLuint program, int src, int dst) {
        gl_.BindFramebuffer(GL_FRAMEBUFFER, targets_.glowFbo(dst));
        gl_.Viewport(0, 0, targets_.glowWidth(dst), targets_.glowHeight(dst));
        gl_.UseProgram(program);
        gl_.BindTexture(GL_TEXTURE_2D, targets_.glowTexture(src));
        gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    };
    pass(glowBright_, 0, 1);
    const float qw = float(targets_.glowWidth(1)), qh = float(targets_.glowHeight(1));
    gl_.UseProgram(glowBlur_);
    gl_.Uniform2f(glowBlurStep_, 1.f / qw, 0.f);
    pass(glowBlur_, 1, 2);
    gl_.Uniform2f(glowBlurStep_, 0.f, 1.f / qh);
    pass(glowBlur_, 2, 1);

    gl_.BindFramebuffer(GL_FRAMEBUFFER, targets_.screenFbo());
    gl_.Viewport(0, 0, targets_.screenWidth(), targets_.screenHeight());
    gl_.Enable(GL_BLEND);
    gl_.BlendFuncSeparate(GL_ONE, GL_ONE, GL_ZERO, GL_ONE);
    gl_.UseProgram(glowAdd_);
    gl_.Uniform1f(glowStrength_, 1.2f);
    gl_.BindTexture(GL_TEXTURE_2D, targets_.glowTexture(1));
    gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    gl_.Disable(GL_BLEND);
    gl_.DepthMask(GL_TRUE);
    gl_.BindVertexArray(0);
    bound_ = nullptr;
    stats_.glow = true;
}

float GlRenderer::lowestOpenSky(const FrameView& v) {
    // Below the camera, a ray that comes down to the terrain's lowest point before leaving its
    // rectangle or the draw distance has met the (unbroken) ground on the way: the sky there is
    // hidden. Looking down at a field that is most of the screen, which the sky would otherwise
    // cover once more only to lose every depth test.
    float lowest = -1.f;
    const Vec3 cam = v.cameraPosition;
    for (const TerrainItem& t : v.terrains) {
        const TerrainData& d = t.data->terrain();
        const int res = d.heightmapResolution();
        if (res < 2) continue;
        const GlTerrain* gt = res_.syncTerrain(t, stats_);
        float minY = 1e30f, maxY = -1e30f;
        for (const auto& c : gt->chunks) {
            minY = std::min(minY, c.minY);
            maxY = std::max(maxY, c.maxY);
        }
        if (minY > maxY) continue;
        const Vec3 size = d.size(), scale = d.heightmapScale(), local = cam - t.origin;
        const float edge = std::min(std::min(local.x, size.x - local.x), std::min(local.z, size.z - local.z));
        if (edge <= 0) continue;
        // The camera must be above the ground it stands over (the highest corner of its cell),
        // by more than the near plane, or the ground right there could be cut away.
        const int col = std::min(int(local.x / scale.x), res - 2), row = std::min(int(local.z / scale.z), res - 2);
        const float ground = std::max(std::max(d.height(col, row), d.height(col + 1, row)),
                                      std::max(d.height(col, row + 1), d.height(col + 1, row + 1))) * size.y;
        if (local.y - ground < v.nearPlane * 2.f) continue;
        // A chunk is drawn while its box comes within the draw distance; half its height of slack.
        const float reach = std::min(edge, v.farPlane * 0.95f - (maxY - minY) * 0.5f);
        if (reach <= 0 || local.y <= minY) continue;
        lowest = std::max(lowest, -(local.y - minY) / reach - 0.002f);
    }
    return std::max(lowest, -1.f);
}

void GlRenderer::drawSky(const FrameView& v) {
    // Last, so only the pixels nothing covered are shaded; at the far plane, inside the dome.
    const float radius = v.farPlane * 0.9f;
    const float lowest = lowestOpenSky(v);
    bound_ = nullptr;
    gl_.DepthMask(GL_FALSE);
    gl_.Disable(GL_CULL_FACE);
    gl_.UseProgram(skyProgram_);
    gl_.Uniform1f(skyRadius_, radius);
    gl_.Uniform1f(skyLowest_, lowest);
    gl_.BindVertexArray(res_.domeVao());
    // The bands wholly under the ground are left out, and on desktop GL the rest is clipped there.
    const GLsizei first = res_.domeFirstIndexAbove(lowest);
    if (!gl_.es) gl_.Enable(GL_CLIP_DISTANCE0);
    gl_.DrawElements(GL_TRIANGLES, res_.domeIndexCount() - first, GL_UNSIGNED_SHORT,
                     reinterpret_cast<void*>(size_t(first) * 2));
    if (!gl_.es) gl_.Disable(GL_CLIP_DISTANCE0);
    if (v.hasSun && glm::length(v.sun.color) > 1e-3f) {
        gl_.Enable(GL_BLEND);
        gl_.BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        gl_.UseProgram(sunProgram_);
        gl_.Uniform1f(sunRadius_, radius);
        gl_.Uniform1f(sunSize_, 0.03f);
        gl_.BindVertexArray(res_.sunVao());
        gl_.DrawArrays(GL_TRIANGLES, 0, 6);
        gl_.Disable(GL_BLEND);
    }
    gl_.BindVertexArray(0);
    gl_.Enable(GL_CULL_FACE);
    gl_.DepthMask(GL_TRUE);
}

}  // namespace

std::unique_ptr<Renderer> createGlRenderer(void* (*loader)(const char*), bool es, std::string& error) {
    auto r = std::make_unique<GlRenderer>();
    if (!r->init(loader, es, error)) return nullptr;
    return r;
}

}  // namespace tv
