#pragma once
#include <vector>

#include "platform/core/Scene.h"
#include "platform/render/Renderer.h"

namespace tv {

class Camera;
class Environment;
class Light;
class MeshRenderer;
class RenderService;
class TerrainRenderer;

// The scene's render lists. Components join while enabled and active; every frame the system
// draws the enabled cameras in ascending depth, then the scene's overlays (UI canvases) in
// ascending order, then the engine-wide overlays of the render service.
class RenderSystem : public SceneSystem {
public:
    explicit RenderSystem(Scene& scene);
    int order() const override { return 100; }
    void render() override;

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

    Scene& scene_;
    RenderService* service_ = nullptr;
    std::vector<Camera*> cameras_;        // creation order
    std::vector<Camera*> drawOrder_;      // scratch: by depth
    std::vector<Light*> lights_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<Environment*> environments_;
    std::vector<TerrainRenderer*> terrains_;
    std::vector<OverlayDrawer*> overlays_;
    std::vector<std::pair<float, int>> lightScratch_;
    FrameView view_;
};

}  // namespace tv
