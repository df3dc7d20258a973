#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "RenderTestUtil.h"
#include "platform/core/Log.h"
#include "platform/render/Font.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/MeshMerge.h"
#include "platform/physics/Terrain.h"
#include "platform/render/Quality.h"
#include "platform/render/TerrainRenderer.h"

using namespace tv;
using tv::test::RenderFixture;

namespace {
struct RenderTest : testing::Test, RenderFixture {};

bool colorNear(Color a, Color b, float eps = 1.f / 255.f) {
    return std::fabs(a.r - b.r) <= eps && std::fabs(a.g - b.g) <= eps && std::fabs(a.b - b.b) <= eps &&
           std::fabs(a.a - b.a) <= eps;
}
}  // namespace

// ---- materials ----------------------------------------------------------------------------------

TEST_F(RenderTest, RenderersNamingOneMaterialShareItAndSeeItsChange) {
    camera("Cam", {0, 1, -10});
    MeshRenderer* a = renderer("A", {-1, 1, 0}, "box", "TractorPaint");
    MeshRenderer* b = renderer("B", {1, 1, 0}, "cylinder", "TractorPaint");
    MeshRenderer* c = renderer("C", {0, 3, 0}, "box", "#00ff00");
    ASSERT_NE(a->material, nullptr);
    EXPECT_EQ(a->material, b->material);
    EXPECT_NE(a->material, c->material);

    a->material->setColor({0.8f, 0.1f, 0.1f, 1});
    frame();
    ASSERT_EQ(recorder->views.size(), 1u);
    int painted = 0;
    for (const DrawItem& d : recorder->views[0].opaque)
        if (d.material == a->material) {
            ++painted;
            EXPECT_TRUE(colorNear(d.material->color(), {0.8f, 0.1f, 0.1f, 1}));
        }
    EXPECT_EQ(painted, 2);
}

TEST_F(RenderTest, MaterialNamesGiveColoursPaletteEntriesOrAPlainGrey) {
    struct Case {
        const char* name;
        bool parsed;
        Color color;
        Color emissive;
    } cases[] = {
        {"#ff0000", true, {1, 0, 0, 1}, {0, 0, 0, 1}},
        {"#00FF0080", true, {0, 1, 0, 128.f / 255}, {0, 0, 0, 1}},
        {"#ffd080+#ffb040", true, {1, 208.f / 255, 128.f / 255, 1}, {1, 176.f / 255, 64.f / 255, 1}},
        {"#12345", false, {}, {}},
        {"#gg0000", false, {}, {}},
        {"#ff0000+", false, {}, {}},
        {"Lamp", true, materialFromName("Lamp")->color(), materialFromName("Lamp")->emissive()},
        {"NotAPaletteName", false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto m = materialFromName(c.name);
        ASSERT_EQ(m.has_value(), c.parsed);
        if (!c.parsed) continue;
        EXPECT_TRUE(colorNear(m->color(), c.color));
        EXPECT_TRUE(colorNear(m->emissive(), c.emissive));
    }
    EXPECT_GT(materialFromName("Lamp")->emissive().r, 0.5f);  // lamps glow
    EXPECT_TRUE(materialFromName("Glass")->transparent());
    // A scene's own names still resolve, so a later library can colour them.
    EXPECT_NE(engine.assets().find<Material>("NotAPaletteName"), nullptr);
    EXPECT_EQ(engine.assets().find<Material>(""), nullptr);
}

TEST_F(RenderTest, MaterialLibraryColoursMaterialsWhicheverWokeFirst) {
    // The renderer names the material before the library exists.
    MeshRenderer* early = renderer("Early", {0, 0, 0}, "box", "BarnWall");
    // As a loader does: fields first, then the object wakes.
    GameObject* lib2 = scene->createObject("Materials");
    lib2->setActive(false);
    auto* ml2 = lib2->addComponent<MaterialLibrary>();
    ml2->names = {"BarnWall", "Roof2"};
    ml2->colors = {{0.6f, 0.1f, 0.1f, 1}, {0.2f, 0.2f, 0.25f, 1}};
    ml2->emissives = {{0.1f, 0, 0, 1}};
    lib2->setActive(true);
    EXPECT_TRUE(colorNear(early->material->color(), {0.6f, 0.1f, 0.1f, 1}));
    EXPECT_TRUE(colorNear(early->material->emissive(), {0.1f, 0, 0, 1}));
    Material* roof = engine.assets().find<Material>("Roof2");
    EXPECT_TRUE(colorNear(roof->color(), {0.2f, 0.2f, 0.25f, 1}));
    EXPECT_TRUE(colorNear(roof->emissive(), {0, 0, 0, 1}));  // shorter list: no glow
}

// ---- cameras ------------------------------------------------------------------------------------

TEST_F(RenderTest, MainCameraIsTheFirstEnabledActiveOneTaggedMainCamera) {
    EXPECT_EQ(Camera::main(*scene), nullptr);
    Camera* untagged = camera("Plain", {0, 0, 0}, {}, "Untagged");
    EXPECT_EQ(Camera::main(*scene), nullptr);
    Camera* first = camera("First", {0, 0, 0});
    Camera* second = camera("Second", {0, 0, 0});
    EXPECT_EQ(Camera::main(*scene), first);

    first->setEnabled(false);
    EXPECT_EQ(Camera::main(*scene), second);
    first->setEnabled(true);
    EXPECT_EQ(Camera::main(*scene), first);

    first->gameObject().setActive(false);
    EXPECT_EQ(Camera::main(*scene), second);
    // A hidden parent hides the camera too.
    GameObject* rig = object("Rig");
    second->transform().setParent(&rig->transform());
    rig->setActive(false);
    EXPECT_EQ(Camera::main(*scene), nullptr);
    rig->setActive(true);
    EXPECT_EQ(Camera::main(*scene), second);
    // Retagging counts at once.
    second->gameObject().setTag("Untagged");
    untagged->gameObject().setTag("MainCamera");
    EXPECT_EQ(Camera::main(*scene), untagged);
}

TEST_F(RenderTest, EnabledCamerasDrawInAscendingDepthThenOverlays) {
    Camera* high = camera("High", {0, 10, 0});
    high->depth = 5;
    Camera* low = camera("Low", {0, 20, 0});
    low->depth = -1;
    Camera* off = camera("Off", {0, 30, 0});
    off->setEnabled(false);
    Camera* tie = camera("Tie", {0, 40, 0});
    tie->depth = 5;

    struct Overlay : OverlayDrawer {
        int order;
        std::vector<int>* log;
        Overlay(int o, std::vector<int>* l) : order(o), log(l) {}
        int overlayOrder() const override { return order; }
        void drawOverlay(Painter2D&) override { log->push_back(order); }
    };
    std::vector<int> overlayLog;
    Overlay top(10, &overlayLog), bottom(-3, &overlayLog);
    system().addOverlay(&top);
    system().addOverlay(&bottom);

    frame();
    ASSERT_EQ(recorder->views.size(), 3u);
    EXPECT_FLOAT_EQ(recorder->views[0].cameraPosition.y, 20);
    EXPECT_FLOAT_EQ(recorder->views[1].cameraPosition.y, 10);  // equal depths keep creation order
    EXPECT_FLOAT_EQ(recorder->views[2].cameraPosition.y, 40);
    EXPECT_EQ(overlayLog, (std::vector<int>{-3, 10}));
    system().removeOverlay(&top);
    system().removeOverlay(&bottom);
}

TEST_F(RenderTest, AspectOverrideAndScreenPointConversions) {
    Camera* cam = camera("Cam", {0, 0, 0});
    cam->fieldOfView = 90;
    EXPECT_FLOAT_EQ(cam->aspect(), 1280.f / 720.f);
    cam->setAspect(2.f);
    EXPECT_FLOAT_EQ(cam->aspect(), 2.f);
    cam->resetAspect();

    // Straight ahead lands in the middle; right of the camera lands right on screen.
    Vec3 centre = cam->worldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 640, 1e-2);
    EXPECT_NEAR(centre.y, 360, 1e-2);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    Vec3 right = cam->worldToScreenPoint({5, 5, 10});
    EXPECT_GT(right.x, 640);
    EXPECT_GT(right.y, 360);
    // At 90 degrees a point as high as it is far sits on the top edge.
    EXPECT_NEAR(cam->worldToViewportPoint({0, 10, 10}).y, 1.f, 1e-4);

    // Turned right a quarter, the camera sees +x ahead.
    cam->transform().setEulerAngles({0, 90, 0});
    Vec3 ahead = cam->worldToScreenPoint({10, 0, 0});
    EXPECT_NEAR(ahead.x, 640, 1e-2);
    EXPECT_NEAR(ahead.z, 10, 1e-4);
    Ray r = cam->screenPointToRay({640, 360});
    EXPECT_NEAR(glm::dot(r.direction, Vec3(1, 0, 0)), 1.f, 1e-5);
    Vec3 back = cam->screenToWorldPoint({right.x, right.y, 10});
    Vec3 again = cam->worldToScreenPoint(back);
    EXPECT_NEAR(again.x, right.x, 1e-2);
    EXPECT_NEAR(again.y, right.y, 1e-2);
}

// ---- renderers ----------------------------------------------------------------------------------

TEST_F(RenderTest, BoundsFollowTheTransformChain) {
    GameObject* parent = object("Parent", {10, 0, 0});
    parent->transform().setLocalScale({2, 1, 1});
    MeshRenderer* r = renderer("Box", {0, 0, 0});
    r->transform().setParent(&parent->transform(), false);
    r->transform().setLocalPosition({1, 2, 0});
    r->transform().setLocalScale({1, 1, 4});
    Bounds b = r->bounds();
    EXPECT_NEAR(b.center.x, 12, 1e-4);
    EXPECT_NEAR(b.center.y, 2, 1e-4);
    EXPECT_NEAR(b.extents.x, 1, 1e-4);
    EXPECT_NEAR(b.extents.y, 0.5, 1e-4);
    EXPECT_NEAR(b.extents.z, 2, 1e-4);
    // Turning the parent a quarter swaps x and z.
    parent->transform().setEulerAngles({0, 90, 0});
    b = r->bounds();
    EXPECT_NEAR(b.extents.x, 2, 1e-4);
    EXPECT_NEAR(b.extents.z, 1, 1e-4);
    // No mesh: an empty box where the object is.
    r->mesh = nullptr;
    b = r->bounds();
    EXPECT_EQ(b.extents, Vec3(0));
    EXPECT_NEAR(glm::length(b.center - r->transform().position()), 0, 1e-5);
}

TEST_F(RenderTest, ViewListsCullSortAndSkipDisabledRenderers) {
    camera("Cam", {0, 1, 0});
    MeshRenderer* nearBox = renderer("Near", {0, 1, 5});
    MeshRenderer* farBox = renderer("Far", {0, 1, 40});
    renderer("Behind", {0, 1, -10});
    MeshRenderer* disabled = renderer("Disabled", {0, 1, 8});
    disabled->setEnabled(false);
    MeshRenderer* hidden = renderer("Hidden", {0, 1, 9});
    hidden->gameObject().setActive(false);
    renderer("TooFar", {0, 1, 5000});  // past the quality level's draw distance
    MeshRenderer* glassNear = renderer("GlassNear", {0, 1, 6}, "box", "Glass");
    MeshRenderer* glassFar = renderer("GlassFar", {0, 1, 20}, "box", "Glass");

    frame();
    ASSERT_EQ(recorder->views.size(), 1u);
    const FrameView& v = recorder->views[0];
    ASSERT_EQ(v.opaque.size(), 2u);
    EXPECT_EQ(v.opaque[0].bounds.center.z, nearBox->bounds().center.z);  // front to back
    EXPECT_EQ(v.opaque[1].bounds.center.z, farBox->bounds().center.z);
    ASSERT_EQ(v.transparent.size(), 2u);
    EXPECT_EQ(v.transparent[0].bounds.center.z, glassFar->bounds().center.z);  // back to front
    EXPECT_EQ(v.transparent[1].bounds.center.z, glassNear->bounds().center.z);

    disabled->setEnabled(true);
    frame();
    EXPECT_EQ(recorder->views[0].opaque.size(), 3u);
}

TEST_F(RenderTest, LampsAreChosenNearestFirstAndDarkOnesLeftOut) {
    camera("Cam", {0, 0, 0});
    GameObject* sunObj = object("Sun");
    sunObj->transform().setEulerAngles({50, 30, 0});
    auto* sun = sunObj->addComponent<Light>();
    sun->type = Light::Type::Directional;
    sun->intensity = 0.9f;
    GameObject* moonObj = object("Moon");
    auto* moon = moonObj->addComponent<Light>();
    moon->type = Light::Type::Directional;  // only the first directional light is the sun

    std::vector<Light*> lamps;
    for (int i = 0; i < 12; ++i) {
        auto* l = object("Lamp", {0, 0, float(10 + i * 5)})->addComponent<Light>();
        l->range = 3;
        lamps.push_back(l);
    }
    lamps[0]->intensity = 0;  // switched off
    auto* spot = object("Spot", {0, 0, 1})->addComponent<Light>();
    spot->type = Light::Type::Spot;
    spot->spotAngle = 60;
    spot->range = 2;

    frame();
    const FrameView& v = recorder->views.at(0);
    EXPECT_TRUE(v.hasSun);
    EXPECT_NEAR(v.sun.color.x, 0.9f, 1e-5);
    EXPECT_NEAR(glm::dot(v.sun.direction, sunObj->transform().forward()), 1.f, 1e-5);
    ASSERT_EQ(int(v.lights.size()), FrameView::kMaxLights);
    EXPECT_EQ(v.lights[0].type, 2);
    EXPECT_NEAR(v.lights[0].spotCos, std::cos(glm::radians(30.f)), 1e-5);
    for (size_t i = 1; i < v.lights.size(); ++i) EXPECT_NEAR(v.lights[i].position.z, float(15 + (i - 1) * 5), 1e-4);
}

TEST_F(RenderTest, EnvironmentFeedsTheView) {
    camera("Cam", {0, 0, 0});
    frame();
    EXPECT_TRUE(recorder->views.at(0).env.fog);  // a clear day by default
    auto* env = object("Env")->addComponent<Environment>();
    env->skyTop = {0.1f, 0.2f, 0.3f, 1};
    env->fog = false;
    env->ambientSky = {0.5f, 0.5f, 0.5f, 1};
    env->ambientIntensity = 0.5f;
    frame();
    const EnvironmentView& e = recorder->views.at(0).env;
    EXPECT_FALSE(e.fog);
    EXPECT_NEAR(e.skyTop.z, 0.3f, 1e-6);
    EXPECT_NEAR(e.ambientSky.x, 0.25f, 1e-6);
}

// ---- quality ------------------------------------------------------------------------------------

TEST_F(RenderTest, QualityLevelsApplyAtOnceAndClamp) {
    const auto& levels = qualityLevels();
    ASSERT_EQ(levels.size(), 6u);
    EXPECT_EQ(levels.front().name, "Fastest");
    EXPECT_EQ(levels[3].name, "Good");
    EXPECT_EQ(levels.back().name, "Fantastic");
    for (size_t i = 1; i < levels.size(); ++i) {
        // Each level costs at least as much as the one below.
        EXPECT_GE(levels[i].renderScale, levels[i - 1].renderScale);
        EXPECT_GE(levels[i].shadowMapSize, levels[i - 1].shadowMapSize);
        EXPECT_GE(levels[i].msaaSamples, levels[i - 1].msaaSamples);
        EXPECT_GT(levels[i].drawDistance, levels[i - 1].drawDistance);
    }
    auto* svc = engine.service<RenderService>();
    svc->setQualityLevel(5);
    EXPECT_EQ(recorder->applied.name, "Fantastic");
    EXPECT_EQ(svc->quality().msaaSamples, 4);
    // Without the expensive changes anti-aliasing stays as it was.
    svc->setQualityLevel(0, false);
    EXPECT_EQ(recorder->applied.name, "Fastest");
    EXPECT_FALSE(recorder->appliedExpensive);
    EXPECT_EQ(svc->quality().msaaSamples, 4);
    EXPECT_EQ(svc->quality().shadowMapSize, 0);
    svc->setQualityLevel(-3);
    EXPECT_EQ(svc->qualityLevel(), 0);
    svc->setQualityLevel(42);
    EXPECT_EQ(svc->qualityLevel(), 5);

    // The draw distance of the level culls at once.
    camera("Cam", {0, 0, 0});
    renderer("At200", {0, 0, 200});
    svc->setQualityLevel(0);
    frame();
    EXPECT_EQ(recorder->views.at(0).opaque.size(), 0u);
    EXPECT_FALSE(recorder->views.at(0).sunShadows);
    svc->setQualityLevel(3);
    frame();
    EXPECT_EQ(recorder->views.at(0).opaque.size(), 1u);
}

TEST_F(RenderTest, SunShadowsOnlyAtLevelsWithAShadowMap) {
    camera("Cam", {0, 2, -5});
    auto* sun = object("Sun")->addComponent<Light>();
    sun->type = Light::Type::Directional;
    sun->transform().setEulerAngles({60, 0, 0});
    renderer("Caster", {0, 1, 0});
    MeshRenderer* noCast = renderer("NoCast", {2, 1, 0});
    noCast->castShadows = false;
    auto* svc = engine.service<RenderService>();
    for (int level = 0; level < 6; ++level) {
        svc->setQualityLevel(level);
        frame();
        const FrameView& v = recorder->views.at(0);
        bool expect = qualityLevels()[size_t(level)].shadowMapSize > 0;
        EXPECT_EQ(v.sunShadows, expect) << level;
        EXPECT_EQ(v.shadowCasters.size(), expect ? 1u : 0u) << level;
    }
    sun->shadows = false;
    frame();
    EXPECT_FALSE(recorder->views.at(0).sunShadows);
}

// ---- terrain ------------------------------------------------------------------------------------

TEST_F(RenderTest, PhysicsTerrainsAreDrawnWithoutAnythingElseInTheScene) {
    camera("Cam", {0, 10, 0});
    GameObject* ground = object("Ground", {-50, 0, -50});
    auto* terrain = ground->addComponent<Terrain>();  // wakes: its maps are made now
    terrain->layerColors = {{0.1f, 0.9f, 0.1f, 1}};
    frame();
    ASSERT_EQ(recorder->views.at(0).terrains.size(), 1u);
    const TerrainItem& item = recorder->views[0].terrains[0];
    EXPECT_EQ(&item.data->terrain(), &terrain->terrainData());
    EXPECT_EQ(item.origin, Vec3(-50, 0, -50));
    EXPECT_NEAR(item.data->layerColors()[0].y, 0.9f, 1e-6);
    // Layers the terrain names no colour for take the look's defaults.
    EXPECT_NEAR(item.data->layerColors()[3].x, TerrainRenderer::defaultLayerColors()[3].r, 1e-6);

    ground->setActive(false);
    frame();
    EXPECT_TRUE(recorder->views.at(0).terrains.empty());
    ground->setActive(true);
    scene->destroy(ground);
    frame();  // destroyed at the end of this frame
    frame();
    EXPECT_TRUE(recorder->views.at(0).terrains.empty());
}

// A chunk says how coarse its cells may be and still carry every sample: the middle chunk of a
// 3 x 3 map, edited case by case.
TEST(TerrainChunks, AnEvenStretchNeedsOnlyCoarseCellsAndAnyBumpOrEdgeKeepsTheFineOnes) {
    TerrainData data;
    data.reset(97, {96, 20, 96}, 96, 4);
    TerrainRenderData rd(data);
    // Layer 2 (worked soil) the colour of layer 0: only the worked share tells them apart.
    rd.setLayerColors({{0.4f, 0.6f, 0.3f}, {0.5f, 0.4f, 0.3f}, {0.4f, 0.6f, 0.3f}, {0.8f, 0.7f, 0.6f},
                       {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}});
    struct Case {
        const char* what;
        std::function<float(int, int)> height;  // of sample column, row (0...1 of 20 m)
        int layerFrom;                          // columns from here on are of `layer`, -1 none
        int layer;
        int level;
    } cases[] = {
        {"flat", [](int, int) { return 0.3f; }, -1, 0, 3},
        {"a tilted plane", [](int c, int r) { return 0.2f + 0.002f * float(c) + 0.001f * float(r); }, -1, 0, 3},
        // Cells split from their least corner to their greatest, as the index lists draw them: a
        // fold along that diagonal is carried at any size, one across it only by small cells.
        {"a fold along the cells' diagonals", [](int c, int r) { return 0.3f + 0.002f * float(std::max(c - r, 0)); }, -1, 0, 3},
        {"a fold across them", [](int c, int r) { return 0.3f + 0.002f * float(std::max(c + r - 96, 0)); }, -1, 0, 1},
        {"one sample raised 20 cm", [](int c, int r) { return c == 41 && r == 50 ? 0.31f : 0.3f; }, -1, 0, 0},
        {"a road's edge", [](int, int) { return 0.3f; }, 46, 3, 0},
        {"worked soil's edge", [](int, int) { return 0.3f; }, 46, 2, 0},
        // Sample 45 blends texels 44 and 45 half and half: the edge is a straight ramp over a
        // cell of two.
        {"a road's edge that cells of two carry", [](int, int) { return 0.3f; }, 45, 3, 1},
    };
    std::vector<TerrainVertex> verts;
    for (const Case& c : cases) {
        HeightBlock h;
        h.resize(97, 97);
        for (int r = 0; r < 97; ++r)
            for (int col = 0; col < 97; ++col) h.at(r, col) = c.height(col, r);
        ASSERT_TRUE(data.setHeights(0, 0, h).ok());
        AlphaBlock a;
        a.resize(96, 96, 4);
        for (int r = 0; r < 96; ++r)
            for (int col = 0; col < 96; ++col)
                for (int k = 0; k < 4; ++k)
                    a.at(r, col, k) = (c.layerFrom >= 0 && col >= c.layerFrom ? k == c.layer : k == 0) ? 1.f : 0.f;
        ASSERT_TRUE(data.setAlphamaps(0, 0, a).ok());
        float minY = 0, maxY = 0;
        int level = -1;
        rd.buildChunk(1, 1, verts, minY, maxY, &level);
        EXPECT_EQ(level, c.level) << c.what;
    }
}

TEST_F(RenderTest, TerrainEditsMarkOnlyTheChunksTheyTouch) {
    TerrainData data;
    data.reset(129, {128, 20, 128}, 128, 4);  // 4 x 4 chunks of 32 cells
    TerrainRenderData rd(data);
    data.addListener(&rd);
    for (int cz = 0; cz < 4; ++cz)
        for (int cx = 0; cx < 4; ++cx) rd.clearChunkDirty(cx, cz);
    rd.clearAnyChunkDirty();

    struct Case {
        int x0, z0, w, l;
        std::vector<std::pair<int, int>> chunks;
    } cases[] = {
        {5, 5, 3, 3, {{0, 0}}},
        {34, 70, 4, 4, {{1, 2}}},
        // Sample 32's normal leans on sample 33, and chunk 0 draws sample 32 too.
        {33, 70, 4, 4, {{0, 2}, {1, 2}}},
        {31, 10, 3, 3, {{0, 0}, {1, 0}}},           // sample 32 lies on the border of both
        {32, 32, 1, 1, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},
        {120, 120, 9, 9, {{3, 3}}},
    };
    for (const Case& c : cases) {
        HeightBlock b;
        b.resize(c.w, c.l);
        for (float& h : b.values) h = 0.5f;
        ASSERT_TRUE(data.setHeights(c.x0, c.z0, b).ok());
        EXPECT_TRUE(rd.anyChunkDirty());
        std::vector<std::pair<int, int>> dirty;
        for (int cz = 0; cz < 4; ++cz)
            for (int cx = 0; cx < 4; ++cx)
                if (rd.chunkDirty(cx, cz)) {
                    dirty.push_back({cx, cz});
                    rd.clearChunkDirty(cx, cz);
                }
        rd.clearAnyChunkDirty();
        EXPECT_EQ(dirty, c.chunks) << c.x0 << "," << c.z0;
    }

    // Alpha edits: the samples that blend the painted texels (a sample blends its four nearest).
    AlphaBlock a;
    a.resize(2, 2, 4);
    ASSERT_TRUE(data.setAlphamaps(10, 20, a).ok());
    ASSERT_TRUE(data.setAlphamaps(95, 64, a).ok());  // on the seam between chunk rows 1 and 2
    std::vector<std::pair<int, int>> dirty;
    for (int cz = 0; cz < 4; ++cz)
        for (int cx = 0; cx < 4; ++cx)
            if (rd.chunkDirty(cx, cz)) dirty.push_back({cx, cz});
    EXPECT_EQ(dirty, (std::vector<std::pair<int, int>>{{0, 0}, {2, 1}, {3, 1}, {2, 2}, {3, 2}}));

    // The blend follows the layers: a road texel's colour shows at the samples around it.
    rd.setLayerColors({{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {1, 1, 1}, {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f},
                       {0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}});
    AlphaBlock road;
    road.resize(6, 6, 4);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 6; ++c) road.at(r, c, 3) = 1, road.at(r, c, 0) = 0;
    ASSERT_TRUE(data.setAlphamaps(60, 60, road).ok());
    Vec4 mid = rd.sampleColor(63, 63), grass = rd.sampleColor(20, 100);
    EXPECT_NEAR(mid.x, 1, 1e-4);  // white road in the middle of the patch
    EXPECT_NEAR(mid.z, 1, 1e-4);
    EXPECT_NEAR(grass.y, 1, 1e-4);
    EXPECT_NEAR(grass.x, 0, 1e-4);
    AlphaBlock worked;
    worked.resize(2, 2, 4);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) worked.at(r, c, 2) = 1, worked.at(r, c, 0) = 0;
    ASSERT_TRUE(data.setAlphamaps(100, 100, worked).ok());
    EXPECT_GT(rd.sampleColor(101, 101).w, 0.9f);  // the furrow share
    data.removeListener(&rd);
}

// ---- merged meshes ------------------------------------------------------------------------------

TEST_F(RenderTest, MeshMergeDrawsEachMaterialOnce) {
    camera("Cam", {0, 2, -20});
    GameObject* fence = object("Fence", {0, 0, 5});
    fence->setActive(false);  // as a loader builds it: contents first, then it wakes
    auto* merge = fence->addComponent<MeshMerge>();
    for (int i = 0; i < 4; ++i) {
        MeshRenderer* post = renderer("Post", {float(i) * 2.f, 0.5f, 5}, "box", "Wood");
        post->transform().setParent(&fence->transform());
    }
    MeshRenderer* cap = renderer("Cap", {0, 1.5f, 5}, "sphere", "Stone");
    cap->transform().setParent(&fence->transform());
    MeshRenderer* noShadow = renderer("Sign", {3, 1, 5}, "box", "Wood");
    noShadow->castShadows = false;
    noShadow->transform().setParent(&fence->transform());
    fence->setActive(true);
    Bounds before = cap->bounds();
    for (int i = 0; i < 4; ++i) before.encapsulate(fence->transform().child(i)->gameObject().getComponent<MeshRenderer>()->bounds());

    frame();
    EXPECT_TRUE(merge->merged());
    const FrameView& v = recorder->views.at(0);
    ASSERT_EQ(v.opaque.size(), 3u);  // the wood with shadows merged, the sign and the stone alone as they were
    EXPECT_TRUE(cap->enabled());
    EXPECT_TRUE(noShadow->enabled());
    EXPECT_FALSE(fence->transform().child(0)->gameObject().getComponent<MeshRenderer>()->enabled());
    int woodTriangles = 0;
    Bounds merged = v.opaque[0].bounds;
    for (const DrawItem& d : v.opaque) {
        merged.encapsulate(d.bounds);
        if (d.material == engine.assets().find<Material>("Wood") && d.castShadows)
            woodTriangles = int(d.mesh->data().triangleCount());
    }
    EXPECT_EQ(woodTriangles, 4 * 12);
    // The merged meshes sit where their parts were.
    EXPECT_NEAR(glm::length(merged.min() - glm::min(before.min(), noShadow->bounds().min())), 0, 1e-4);
    EXPECT_NEAR(glm::length(merged.max() - glm::max(before.max(), noShadow->bounds().max())), 0, 1e-4);
}

// A wide group merges only within squares: what is out of sight stays out of the view, and
// see-through parts are left to be sorted one by one.
TEST_F(RenderTest, MeshMergeWithSquaresKeepsFarPartsApartAndGlassAlone) {
    camera("Cam", {125, 2, -40});
    // Squares are on the group's own x and z: it stands 100 m along x.
    GameObject* scenery = object("Scenery", {100, 0, 0});
    scenery->setActive(false);
    auto* merge = scenery->addComponent<MeshMerge>();
    merge->cellSize = 40;
    struct Part {
        const char* name;
        float x, z;  // in the group
        const char* material;
    } parts[] = {{"A1", 5, 5, "Wood"},   {"A2", 10, 5, "Wood"},  {"B1", 45, 5, "Wood"},
                 {"B2", 50, 5, "Wood"},  {"G1", 6, 6, "Glass"},  {"G2", 9, 6, "Glass"},
                 {"Behind", 1, -80, "Wood"}};  // alone in its square, behind the camera
    std::map<std::string, MeshRenderer*> r;
    for (const Part& p : parts) {
        r[p.name] = renderer(p.name, {p.x + 100, 0.5f, p.z}, "box", p.material);
        r[p.name]->transform().setParent(&scenery->transform());
    }
    scenery->setActive(true);

    frame();
    ASSERT_TRUE(merge->merged());
    for (const char* merged : {"A1", "A2", "B1", "B2"}) EXPECT_FALSE(r[merged]->enabled()) << merged;
    for (const char* kept : {"G1", "G2", "Behind"}) EXPECT_TRUE(r[kept]->enabled()) << kept;
    const FrameView& v = recorder->views.back();
    ASSERT_EQ(v.opaque.size(), 2u);  // one mesh per square, and nothing from behind
    for (const DrawItem& d : v.opaque) {
        EXPECT_EQ(d.mesh->data().triangleCount(), 2u * 12u);
        EXPECT_NEAR(d.bounds.extents.x, 3.f, 1e-4);  // two posts 5 m apart, 1 m wide
    }
    EXPECT_EQ(v.transparent.size(), 2u);
}

TEST_F(RenderTest, DisplayOptionsShortenTheViewAndSwitchTheHaze) {
    Camera* cam = camera("Cam", {0, 0, 0});
    cam->farClipPlane = 700;
    auto* env = object("Env")->addComponent<Environment>();
    env->fog = true;
    env->fogStart = 60;
    env->fogEnd = 350;
    RenderService& svc = *engine.service<RenderService>();
    svc.setQualityLevel(5);  // draws 900 m: the camera's 700 m limit the view
    renderer("Near", {0, 0, 100});
    renderer("Far", {0, 0, 400});
    struct Case {
        DisplayOptions options;
        float farPlane, fogStart, fogEnd;
        size_t drawn;
    } cases[] = {
        {{.fog = true}, 700, 60, 350, 2},
        {{.fog = true, .viewDistance = 300}, 300, 60, 294, 1},  // the fog ends before the cut
        {{.fog = false}, 700, 595, 686, 2},                     // no haze: only the far edge fades
        {{.fog = false, .viewDistance = 200}, 200, 170, 196, 1},
        {{.fog = true, .viewDistance = 5000}, 700, 60, 350, 2},  // never farther than the quality allows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "fog " << c.options.fog << " distance " << c.options.viewDistance);
        svc.setDisplayOptions(c.options);
        recorder->views.clear();
        frame();
        ASSERT_EQ(recorder->views.size(), 1u);
        const FrameView& v = recorder->views[0];
        EXPECT_NEAR(v.farPlane, c.farPlane, 1e-3);
        EXPECT_TRUE(v.env.fog);
        EXPECT_NEAR(v.env.fogStart, c.fogStart, 1e-3);
        EXPECT_NEAR(v.env.fogEnd, c.fogEnd, 1e-3);
        EXPECT_EQ(v.opaque.size(), c.drawn);
    }
    svc.setDisplayOptions({.colourGrade = true});
    recorder->views.clear();
    frame();
    EXPECT_TRUE(recorder->views.at(0).colourGrade);
}

// Distance fields worked out once are read back from the cache file by a later run; a file that
// is missing, cut short, of another font or of another format is not used, and the glyphs are
// simply worked out again, the same as before.
TEST(GlyphCache, ALaterRunReadsTheGlyphsBackAndIgnoresAnyOtherFile) {
    const std::string ttf = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    Font first;
    if (!first.load(ttf)) GTEST_SKIP() << "no DejaVu Sans here";
    const auto dir = std::filesystem::temp_directory_path() / ("tv-glyphs-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "glyphs.cache").string();
    const int glyphs[] = {first.glyphIndex('A'), first.glyphIndex('g'), first.glyphIndex('7'), first.glyphIndex(' ')};
    first.loadGlyphCache(path);
    std::vector<Font::SdfGlyph> made(std::size(glyphs));
    for (size_t i = 0; i < std::size(glyphs); ++i) ASSERT_TRUE(first.glyphSdf(glyphs[i], 48, made[i]));
    EXPECT_GT(made[0].width, 10);
    EXPECT_EQ(first.glyphsWorkedOut(), 4);
    first.saveGlyphCache();
    std::string good;
    {
        std::ifstream in(path, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(good.size(), 100u);

    struct Case {
        const char* name;
        std::string file;
        bool used;
    } cases[] = {
        {"the file as written", good, true},
        {"no file", "", false},
        {"cut short", good.substr(0, good.size() - 7), false},
        {"another format", std::string("TVSDF\0", 6) + std::string(2, '\0') + std::string(4, '\x09') + good.substr(12), false},
        {"another font", good.substr(0, 16) + std::string(8, '\x55') + good.substr(24), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        if (!c.file.empty()) std::ofstream(path, std::ios::binary) << c.file;
        Font later;
        ASSERT_TRUE(later.load(ttf));
        later.loadGlyphCache(path);
        for (size_t i = 0; i < std::size(glyphs); ++i) {
            Font::SdfGlyph g;
            ASSERT_TRUE(later.glyphSdf(glyphs[i], 48, g));
            EXPECT_EQ(g.width, made[i].width);
            EXPECT_EQ(g.height, made[i].height);
            EXPECT_EQ(g.xoff, made[i].xoff);
            EXPECT_EQ(g.yoff, made[i].yoff);
            EXPECT_EQ(g.pixels, made[i].pixels);
        }
        EXPECT_EQ(later.glyphsFromCache(), c.used ? 4 : 0);
        EXPECT_EQ(later.glyphsWorkedOut(), c.used ? 0 : 4);
        Font::SdfGlyph other;
        ASSERT_TRUE(later.glyphSdf(glyphs[0], 30, other));  // another size is worked out
        EXPECT_LT(other.width, made[0].width);
        EXPECT_EQ(later.glyphsWorkedOut(), c.used ? 1 : 5);
    }
    std::filesystem::remove_all(dir);
}
