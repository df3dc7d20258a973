/*
 * Wires an engine to a renderer that keeps the current frame's views and the last quality settings
 * in memory. The fixture registers types and assets, installs the recorder, then opens a scene.
 * Its camera and mesh helpers go through object(), which creates and places the game object before
 * the component is added.
 */
#include "RenderTestUtil.h"

namespace tv::test {

void RecordingRenderer::beginFrame(int w, int h, int, int) {
    views.clear();
    painter2d.setScreenSize(Vec2(float(w), float(h)));
}

void RecordingRenderer::drawView(const FrameView& v) { views.push_back(v); }

void RecordingRenderer::applyQuality(const QualityLevel& q, bool expensive) {
    applied = q;
    appliedExpensive = expensive;
}

RenderFixture::RenderFixture() {
    registerRenderTypes(engine.types());
    registerRenderAssets(engine.assets());
    auto r = std::make_unique<RecordingRenderer>();
    // The raw pointer is taken before the move empties r; from then on the service owns the
    // renderer and recorder only borrows it.
    recorder = r.get();
    engine.addService(std::make_unique<RenderService>(std::move(r)));
    scene = &engine.newScene("render-test");
}

GameObject* RenderFixture::object(const char* name, Vec3 pos, GameObject* parent) {
    GameObject* o = scene->createObject(name, parent);
    o->transform().setPosition(pos);
    return o;
}

Camera* RenderFixture::camera(const char* name, Vec3 pos, Vec3 euler, const char* tag) {
    GameObject* o = object(name, pos);
    o->setTag(tag);
    o->transform().setEulerAngles(euler);
    return o->addComponent<Camera>();
}

MeshRenderer* RenderFixture::renderer(const char* name, Vec3 pos, const char* mesh, const char* material) {
    GameObject* o = object(name, pos);
    auto* r = o->addComponent<MeshRenderer>();
    r->mesh = engine.assets().find<Mesh>(mesh);
    r->material = engine.assets().find<Material>(material);
    return r;
}

}  // namespace tv::test
