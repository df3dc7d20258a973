#pragma once
#include <memory>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"

namespace tv {

class Camera;
class Environment;
class Light;
class MeshMerge;
class MeshRenderer;
class RenderService;
class Terrain;
class TerrainRenderData;
class TerrainRenderer;

// The scene's render lists. Components join while enabled and active; every frame the system
// draws the enabled cameras in ascending depth, then the scene's overlays (UI canvases) in
// ascending order, then the engine-wide overlays of the render service.
//
// Terrains: every active physics Terrain is drawn from its maps and layer colours without anything
// else in the scene; a TerrainRenderer component draws any other TerrainData (or overrides the
// colours). Terrains are looked for when the scene starts drawing and whenever its object count
// changes, so a terrain must not be destroyed in the same frame another object is made.
class RenderSystem : public SceneSystem {
public:
    explicit RenderSystem(Scene& scene);
    ~RenderSystem() override;
    int order() const override { return 100; }
    void render() override;
    // A load's unseen frame: render(), then every overlay makes ready what it may draw later.
    void renderUnseen();
    void sceneUnloading() override;

    void add(Camera* c);
    void remove(Camera* c);
    void add(Light* l);
    void remove(Light* l);
    void add(MeshRenderer* r);
    void remove(MeshRenderer* r);
    void add(Environment* e);
    void remove(Environment* e);
    void add(TerrainRenderer* t);
    void remove(TerrainRenderer* t);
    // Merges wait for the first frame after they appear (objects are not made mid-activation).
    void add(MeshMerge* m);
    void remove(MeshMerge* m);
    void addOverlay(OverlayDrawer* o);
    void removeOverlay(OverlayDrawer* o);

    // First enabled camera on an active object tagged "MainCamera" (in creation order).
    Camera* mainCamera() const;
    const std::vector<Camera*>& cameras() const { return cameras_; }
    const std::vector<MeshRenderer*>& renderers() const { return renderers_; }
    const std::vector<Light*>& lights() const { return lights_; }
    Environment* environment() const { return environments_.empty() ? nullptr : environments_.front(); }
    Vec2 screenSize() const;

    // Fills `out` with what `camera` sees (culling, sorting, light choice); used by render() and
    // by tests that check the lists without a GPU.
    void buildView(const Camera& camera, FrameView& out);

private:
    RenderService* service();
    void findTerrains();
    struct AutoTerrain {
        Terrain* terrain;
        std::unique_ptr<TerrainRenderData> data;
    };

    Scene& scene_;
    RenderService* service_ = nullptr;
    std::vector<Camera*> cameras_;        // creation order
    std::vector<Camera*> drawOrder_;      // scratch: by depth
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<Environment*> environments_;
    std::vector<TerrainRenderer*> terrains_;
    std::vector<MeshMerge*> merges_;
    std::vector<AutoTerrain> autoTerrains_;
    size_t objectsSeen_ = size_t(-1);
    std::vector<OverlayDrawer*> overlays_;
    std::vector<std::pair<float, int>> lightScratch_;
    std::vector<Vec3> colorScratch_;
    FrameView view_;
};

}  // namespace tv
