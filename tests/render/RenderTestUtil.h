/*
 * Lets a test place cameras and meshes, run a frame and inspect the views it produced.
 * RenderFixture owns the engine and borrows pointers to its recorder and scene. The recorder's
 * beginFrame drops the previous views before drawView appends new ones, so a test must read or
 * copy them before the next frame.
 */
#pragma once
// A headless engine with the render module's types and assets, and a renderer that records what
// the render system handed it.
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/HeadlessPainter2D.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"

namespace tv::test {

inline EngineDesc headlessDesc() {
    EngineDesc d;
    d.headless = true;
    return d;
}
inline EngineDesc windowDesc() {
    EngineDesc d;
    d.headless = false;
    return d;
}

class RecordingRenderer : public Renderer {
public:
    std::vector<FrameView> views;  // this frame's
    QualityLevel applied;
    bool appliedExpensive = false;
    HeadlessPainter2D painter2d;

    bool isNull() const override { return true; }
    const char* name() const override { return "recording"; }
    void beginFrame(int w, int h, int, int) override;
    void drawView(const FrameView& v) override;
    Painter2D& painter() override { return painter2d; }
    void endFrame() override {}
    void applyQuality(const QualityLevel& q, bool expensive) override;
    RenderStats stats() const override { return {}; }
    bool readFrame(Image&) override { return false; }
};

struct RenderFixture {
    Engine engine{headlessDesc()};
    // Neither pointer is owned: the renderer belongs to the render service and the scene comes
    // from the engine, so don't delete them here.
    RecordingRenderer* recorder = nullptr;
    Scene* scene = nullptr;

    RenderFixture();

    GameObject* object(const char* name, Vec3 pos = Vec3(0), GameObject* parent = nullptr);
    Camera* camera(const char* name, Vec3 pos, Vec3 euler = Vec3(0), const char* tag = "MainCamera");
    MeshRenderer* renderer(const char* name, Vec3 pos, const char* mesh = "box", const char* material = "Default");
    RenderSystem& system() { return scene->system<RenderSystem>(); }
    // Passes a fixed step of a sixtieth of a second instead of measured time, so sixty calls stand
    // for about one second on any machine.
    void frame() { engine.frame(1.0 / 60); }
};

}  // namespace tv::test
