#pragma once
// The backend interface: the render system culls and sorts the scene into a FrameView each
// camera; a backend (GL, or the null one for headless runs) draws it.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/MeshData.h"
#include "platform/render/Painter2D.h"
#include "platform/render/Quality.h"

namespace tv {

class Mesh;
class Material;
class TerrainRenderData;

// At most this many point and spot lamps light one draw.
inline constexpr int kLampsPerDraw = 4;

struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Mat4 model{1.f};
    Bounds bounds;          // world space
    float viewDistance = 0; // from the camera, for sorting
    bool castShadows = true;
    // The lamps (FrameView::lights) that reach this draw, chosen by the render system.
    int lampCount = 0;
    int lamps[kLampsPerDraw] = {};
};

struct LightItem {
    int type = 1;  // 0 directional, 1 point, 2 spot
    Vec3 position{0};
    Vec3 direction{0, 0, 1};  // where it shines
    Vec3 color{1};            // colour times intensity
    float range = 10;
    float spotCos = 0.9f;     // cosine of half the cone angle
};

struct EnvironmentView {
    Vec3 skyTop{0.42f, 0.64f, 0.90f};
    Vec3 skyHorizon{0.93f, 0.95f, 0.97f};
    Vec3 ground{0.55f, 0.58f, 0.5f};
    bool fog = true;
    Vec3 fogColor{0.86f, 0.9f, 0.94f};
    float fogStart = 60, fogEnd = 350;
    Vec3 ambientSky{0.42f, 0.46f, 0.54f};
    Vec3 ambientGround{0.27f, 0.24f, 0.2f};
};

struct TerrainItem {
    TerrainRenderData* data = nullptr;  // owned by the terrain's render companion
    Vec3 origin{0};                     // world position of the height map's (0,0) corner
};

struct FrameView {
    Mat4 view{1.f}, projection{1.f};
    Vec3 cameraPosition{0};
    Vec3 cameraForward{0, 0, 1};
    float nearPlane = 0.3f, farPlane = 1000;
    float fieldOfView = 60, aspect = 16.f / 9.f;
    int clearMode = 0;  // Camera::ClearFlags
    Vec3 background{0};
    EnvironmentView env;
    bool colourGrade = false;  // the player's colour grade
    bool hasSun = false;
    LightItem sun;     // the first enabled directional light
    bool sunShadows = false;
    std::vector<LightItem> lights;   // point and spot lights, nearest first, at most kMaxLights
    std::vector<DrawItem> opaque;    // front to back
    std::vector<DrawItem> transparent;  // back to front
    std::vector<DrawItem> shadowCasters;  // every caster near the camera, culled again by the backend
    std::vector<TerrainItem> terrains;
    static constexpr int kMaxLights = 8;
};

// The lamps of `lights` whose range reaches a world box, at most kLampsPerDraw in the
// list's order (nearest the camera first), as indices into it. The render system chooses them for
// draw items; a backend that splits a draw (terrain chunks) chooses them for each piece.
int lampsReaching(const std::vector<LightItem>& lights, Vec3 center, Vec3 extents, int out[kLampsPerDraw]);

struct RenderStats {
    int drawCalls = 0;
    int triangles = 0;
    int shadowDrawCalls = 0;
    int terrainChunksDrawn = 0;
    int terrainChunkUploads = 0;  // since the renderer started
    int sceneTargetWidth = 0, sceneTargetHeight = 0;
    int msaaSamples = 0;
    int shadowMapSize = 0;
    int spriteQuads = 0;
    bool glow = false;  // the glow was drawn
};

struct Image {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // top row first
    uint32_t pixel(int x, int y) const;  // 0xRRGGBBAA, y from the top
};

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual bool isNull() const = 0;
    // False when nothing this renderer is handed can ever be seen or checked (a headless game run):
    // the render systems then skip culling, sorting and painting altogether.
    virtual bool showsFrames() const { return true; }
    virtual const char* name() const = 0;
    // Starts a frame for a screen of this size and for a drawable of the window's size.
    virtual void beginFrame(int screenWidth, int screenHeight, int drawableWidth, int drawableHeight) = 0;
    virtual void drawView(const FrameView& view) = 0;
    // 2D over everything drawn so far this frame.
    virtual Painter2D& painter() = 0;
    // Flushes 2D and puts the frame on the window's back buffer.
    virtual void endFrame() = 0;
    virtual void applyQuality(const QualityLevel& level, bool applyExpensiveChanges) = 0;
    virtual RenderStats stats() const = 0;
    // The finished frame: from the back buffer after endFrame and before the swap, or, with
    // keepLastFrame, the last finished frame at any time.
    virtual bool readFrame(Image& out) = 0;
    // The GL draws on the CPU: anti-aliasing stays off whatever the level asks.
    virtual bool softwareRasteriser() const { return false; }
    // Waits until the GPU has drawn everything asked of it (benchmarks).
    virtual void finish() {}
    // Keeps a copy of each finished frame so it can be read after the swap (costs a blit).
    virtual void setKeepLastFrame(bool keep) { (void)keep; }
    // The frame being begun is drawn only to get the driver ready (never shown): a backend may
    // prepare every shader variant the view could come to need, so none is made mid-drive.
    virtual void setWarmUp(bool on) { (void)on; }
    // In that frame: make `mesh` ready to draw (uploaded), so its first sight later costs nothing.
    virtual void prepareMesh(const Mesh& mesh) { (void)mesh; }
    // A glow around the picture's brightest parts, added under the 2D; read when a frame begins.
    virtual void setGlow(bool on) { (void)on; }
    // A folder where the backend may keep what it works out once and can read back in a later
    // run (set before the first frame; empty: nothing kept).
    virtual void setCacheFolder(const std::string& folder) { (void)folder; }
};

}  // namespace tv
