#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshMerge.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/physics/Terrain.h"
#include "platform/render/TerrainRenderer.h"

namespace tv {

namespace {

template <class T>
void addOnce(std::vector<T*>& v, T* x) {
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
template <class T>
void removeFrom(std::vector<T*>& v, T* x) {
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}
// Keeps components in creation order, so "first" means the same thing every run.
template <class T>
void addById(std::vector<T*>& v, T* x) {
    if (std::find(v.begin(), v.end(), x) != v.end()) return;
    auto pos = std::upper_bound(v.begin(), v.end(), x, [](T* a, T* b) { return a->id() < b->id(); });
    v.insert(pos, x);
}

Vec3 rgb(Color c) { return {c.r, c.g, c.b}; }

const Material& defaultMaterial() {
    static const Material m;
    return m;
}

}  // namespace

int lampsReaching(const std::vector<LightItem>& lights, Vec3 center, Vec3 extents, int out[kLampsPerDraw]) {
    int n = 0;
    const int count = std::min(int(lights.size()), FrameView::kMaxLights);
    for (int i = 0; i < count && n < kLampsPerDraw; ++i) {
        // A lamp reaches the box when its range sphere touches it.
        const LightItem& l = lights[size_t(i)];
        Vec3 d = glm::max(glm::abs(l.position - center) - extents, Vec3(0));
        if (glm::dot(d, d) < l.range * l.range) out[n++] = i;
    }
    return n;
}

RenderSystem::RenderSystem(Scene& scene) : scene_(scene) {
    cameras_.reserve(8);
    drawOrder_.reserve(8);
    lights_.reserve(32);
    renderers_.reserve(512);
    overlays_.reserve(8);
    view_.lights.reserve(FrameView::kMaxLights);
    view_.opaque.reserve(512);
    view_.transparent.reserve(64);
    view_.shadowCasters.reserve(512);
    view_.terrains.reserve(2);
}

RenderSystem::~RenderSystem() { sceneUnloading(); }

void RenderSystem::sceneUnloading() {
    // The terrains' maps die with their objects; stop listening first.
    for (AutoTerrain& a : autoTerrains_) a.terrain->terrainData().removeListener(a.data.get());
    autoTerrains_.clear();
    objectsSeen_ = size_t(-1);
}

void RenderSystem::findTerrains() {
    objectsSeen_ = scene_.objectCount();
    std::vector<Terrain*> found;
    scene_.forEachObject([&](GameObject& o) {
        if (o.destroyed()) return;
        if (auto* t = o.getComponent<Terrain>(); t && !o.getComponent<TerrainRenderer>()) found.push_back(t);
    });
    // Keep what is still there (its uploaded chunks too); forget the rest without touching it.
    std::vector<AutoTerrain> kept;
    for (AutoTerrain& a : autoTerrains_)
        if (std::find(found.begin(), found.end(), a.terrain) != found.end()) kept.push_back(std::move(a));
    for (Terrain* t : found) {
        bool known = std::any_of(kept.begin(), kept.end(), [&](const AutoTerrain& a) { return a.terrain == t; });
        if (known) continue;
        AutoTerrain a{t, std::make_unique<TerrainRenderData>(t->terrainData())};
        t->terrainData().addListener(a.data.get());
        kept.push_back(std::move(a));
    }
    autoTerrains_ = std::move(kept);
}

RenderService* RenderSystem::service() {
    if (!service_) service_ = scene_.engine().service<RenderService>();
    return service_;
}

Vec2 RenderSystem::screenSize() const {
    auto* svc = service_ ? service_ : scene_.engine().service<RenderService>();
    return svc ? svc->screenSize() : Vec2(1280, 720);
}

void RenderSystem::add(Camera* c) { addById(cameras_, c); }
void RenderSystem::remove(Camera* c) { removeFrom(cameras_, c); }
void RenderSystem::add(Light* l) { addById(lights_, l); }
void RenderSystem::remove(Light* l) { removeFrom(lights_, l); }
void RenderSystem::add(MeshRenderer* r) { addOnce(renderers_, r); }
void RenderSystem::remove(MeshRenderer* r) { removeFrom(renderers_, r); }
void RenderSystem::add(Environment* e) { addById(environments_, e); }
void RenderSystem::remove(Environment* e) { removeFrom(environments_, e); }
void RenderSystem::add(TerrainRenderer* t) { addById(terrains_, t); }
void RenderSystem::remove(TerrainRenderer* t) { removeFrom(terrains_, t); }
void RenderSystem::add(MeshMerge* m) { addOnce(merges_, m); }
void RenderSystem::remove(MeshMerge* m) { removeFrom(merges_, m); }
void RenderSystem::addOverlay(OverlayDrawer* o) { addOnce(overlays_, o); }
void RenderSystem::removeOverlay(OverlayDrawer* o) { removeFrom(overlays_, o); }

Camera* RenderSystem::mainCamera() const {
    for (Camera* c : cameras_)
        if (c->gameObject().compareTag("MainCamera")) return c;
    return nullptr;
}

void RenderSystem::buildView(const Camera& cam, FrameView& v) {
    RenderService* svc = service();
    const QualityLevel* q = svc ? &svc->quality() : nullptr;
    float drawDistance = q ? q->drawDistance : 1e9f;
    const DisplayOptions display = svc ? svc->displayOptions() : DisplayOptions{};
    if (display.viewDistance > 0) drawDistance = std::min(drawDistance, std::max(display.viewDistance, 20.f));
    float shadowDistance = q ? q->shadowDistance : 0.f;

    const Transform& ct = cam.transform();
    v.cameraPosition = ct.position();
    v.cameraForward = ct.forward();
    v.view = cam.viewMatrix();
    v.farPlane = std::min(cam.farClipPlane, drawDistance);
    v.nearPlane = cam.nearClipPlane;
    v.projection = cam.projectionMatrix(v.farPlane);
    v.fieldOfView = cam.viewFieldOfView();
    v.aspect = cam.screenAspect();
    v.clearMode = int(cam.clearFlags);
    v.background = rgb(cam.backgroundColor);

    EnvironmentView env;
    if (const Environment* e = environment()) {
        env.skyTop = rgb(e->skyTop);
        env.skyHorizon = rgb(e->skyHorizon);
        env.ground = rgb(e->groundColor);
        env.fog = e->fog;
        env.fogColor = rgb(e->fogColor);
        env.fogStart = e->fogStart;
        env.fogEnd = std::max(e->fogEnd, e->fogStart + 0.01f);
        env.ambientSky = rgb(e->ambientSky) * e->ambientIntensity;
        env.ambientGround = rgb(e->ambientGround) * e->ambientIntensity;
    }
    // The far edge always fades into the fog colour, so a short view distance never cuts scenery
    // off with a hard line; without fog that fade is all the haze there is.
    const float farFade = v.farPlane * 0.98f;
    if (!display.fog) {
        env.fog = true;
        env.fogStart = v.farPlane * 0.85f;
        env.fogEnd = farFade;
    } else if (env.fog && env.fogEnd > farFade) {
        env.fogStart = std::min(env.fogStart, farFade * 0.5f);
        env.fogEnd = farFade;
    }
    v.env = env;
    v.colourGrade = display.colourGrade;

    // Lights: the first directional light is the sun; the others compete by how close they are.
    v.hasSun = false;
    v.sunShadows = false;
    v.lights.clear();
    lightScratch_.clear();
    // Room for every lamp (and as many again switched on later), not only those in reach so far.
    if (lightScratch_.capacity() < lights_.size()) lightScratch_.reserve(lights_.size() * 2);
    for (size_t i = 0; i < lights_.size(); ++i) {
        Light* l = lights_[i];
        if (l->type == Light::Type::Directional) {
            if (v.hasSun) continue;
            v.hasSun = true;
            v.sun.type = 0;
            v.sun.direction = glm::normalize(l->transform().forward());
            v.sun.color = rgb(l->color) * std::max(0.f, l->intensity);
            v.sunShadows = l->shadows && l->intensity > 0 && q && q->shadowMapSize > 0;
            continue;
        }
        if (l->intensity <= 0 || l->range <= 0) continue;
        float d = glm::length(l->transform().position() - v.cameraPosition) - l->range;
        if (d > drawDistance) continue;
        lightScratch_.emplace_back(d, int(i));
    }
    size_t keep = std::min(lightScratch_.size(), size_t(FrameView::kMaxLights));
    std::partial_sort(lightScratch_.begin(), lightScratch_.begin() + long(keep), lightScratch_.end());
    for (size_t k = 0; k < keep; ++k) {
        Light* l = lights_[size_t(lightScratch_[k].second)];
        LightItem item;
        item.type = l->type == Light::Type::Spot ? 2 : 1;
        item.position = l->transform().position();
        item.direction = glm::normalize(l->transform().forward());
        item.color = rgb(l->color) * l->intensity;
        item.range = l->range;
        item.spotCos = std::cos(glm::radians(clampf(l->spotAngle, 1.f, 179.f)) * 0.5f);
        v.lights.push_back(item);
    }

    // Renderers: frustum and draw distance, then sorted for the depth test (opaque front to back)
    // and for blending (transparent back to front).
    v.opaque.clear();
    v.transparent.clear();
    v.shadowCasters.clear();
    // A renderer gives each list one item at most: room for all, and for as many again shown
    // later, so a view that takes in more of the scene than before allocates nothing.
    if (v.opaque.capacity() < renderers_.size())
        for (auto* list : {&v.opaque, &v.transparent, &v.shadowCasters}) list->reserve(renderers_.size() * 2);
    Frustum frustum(v.projection * v.view);
    for (MeshRenderer* r : renderers_) {
        const Mesh* mesh = r->mesh;
        if (!mesh || mesh->data().empty()) continue;
        DrawItem item;
        item.mesh = mesh;
        item.material = r->material ? r->material : &defaultMaterial();
        item.model = r->transform().localToWorldMatrix();
        item.bounds = r->cachedBounds();
        item.castShadows = r->castShadows;
        float radius = glm::length(item.bounds.extents);
        float dist = glm::length(item.bounds.center - v.cameraPosition);
        item.viewDistance = dist;
        if (dist - radius > drawDistance) continue;
        if (v.sunShadows && item.castShadows && dist - radius < shadowDistance) v.shadowCasters.push_back(item);
        if (!frustum.visible(item.bounds.center, item.bounds.extents)) continue;
        item.lampCount = lampsReaching(v.lights, item.bounds.center, item.bounds.extents, item.lamps);
        (item.material->transparent() ? v.transparent : v.opaque).push_back(item);
    }
    std::sort(v.opaque.begin(), v.opaque.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.viewDistance < b.viewDistance; });
    std::sort(v.transparent.begin(), v.transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.viewDistance > b.viewDistance; });

    v.terrains.clear();
    for (TerrainRenderer* t : terrains_) {
        TerrainItem ti;
        if (t->prepare(ti)) v.terrains.push_back(ti);
    }
    if (scene_.objectCount() != objectsSeen_) findTerrains();
    for (AutoTerrain& a : autoTerrains_) {
        if (!a.terrain->isActiveAndEnabled() || a.terrain->terrainData().heightmapResolution() < 2) continue;
        TerrainRenderer::fillLayerColors(a.terrain->layerColors, colorScratch_);
        a.data->setLayerColors(colorScratch_);
        v.terrains.push_back({a.data.get(), a.terrain->origin()});
    }
}

void RenderSystem::render() {
    RenderService* svc = service();
    if (!svc) return;
    Renderer& renderer = svc->renderer();
    if (!svc->showing()) {
        // Nothing to draw for, but widgets still settle their looks as they would when painted.
        for (OverlayDrawer* o : overlays_) o->overlayHidden();
        return;
    }
    // Only for a renderer that shows them: a headless run has no draws to save.
    while (!merges_.empty()) {
        MeshMerge* m = merges_.back();
        merges_.pop_back();
        m->merge();
    }

    drawOrder_.assign(cameras_.begin(), cameras_.end());
    // Insertion sort keeps equal depths in creation order and never allocates.
    for (size_t i = 1; i < drawOrder_.size(); ++i)
        for (size_t j = i; j > 0 && drawOrder_[j]->depth < drawOrder_[j - 1]->depth; --j)
            std::swap(drawOrder_[j], drawOrder_[j - 1]);
    for (Camera* c : drawOrder_) {
        buildView(*c, view_);
        renderer.drawView(view_);
    }

    for (size_t i = 1; i < overlays_.size(); ++i)
        for (size_t j = i; j > 0 && overlays_[j]->overlayOrder() < overlays_[j - 1]->overlayOrder(); --j)
            std::swap(overlays_[j], overlays_[j - 1]);
    for (OverlayDrawer* o : overlays_) o->drawOverlay(renderer.painter());
}

void RenderSystem::renderUnseen() {
    render();
    RenderService* svc = service();
    if (!svc || !svc->showing()) return;
    for (OverlayDrawer* o : overlays_) o->warmOverlay(svc->renderer().painter());
    // Every mesh the scene may draw, hidden or out of sight for now, uploaded while nobody looks.
    Renderer& r = svc->renderer();
    scene_.forEachObject([&](GameObject& o) {
        for (const auto& c : o.components())
            if (auto* mr = dynamic_cast<const MeshRenderer*>(c.get()); mr && mr->mesh) r.prepareMesh(*mr->mesh);
    });
}

}  // namespace tv
