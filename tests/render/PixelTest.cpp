// Frames drawn by the GL backend into an offscreen window and read back. These need a GL 3.3 core
// or GL ES 3.0 context: SDL's "offscreen" video driver (EGL with Mesa's llvmpipe) gives one without
// any display. Where none can be made the tests skip with the reason.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "RenderTestUtil.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/core/Log.h"
#include "platform/physics/TerrainData.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/render/gl/GlPainter2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"

using namespace tv;
using tv::test::headlessDesc;
using tv::test::windowDesc;

namespace {

struct Rgb {
    int r, g, b;
};
Rgb rgbAt(const Image& img, int x, int y) {
    uint32_t p = img.pixel(x, y);
    return {int(p >> 24), int((p >> 16) & 255), int((p >> 8) & 255)};
}
std::ostream& operator<<(std::ostream& o, Rgb c) { return o << "(" << c.r << "," << c.g << "," << c.b << ")"; }

struct GlScene {
    explicit GlScene(const EngineDesc& d = windowDesc()) : engine(d) {}
    Engine engine;
    Application* app = nullptr;
    Scene* scene = nullptr;
    std::string error;
    bool keepWindowSize = false;  // the device's shape stays whatever resolution is asked
    bool keepLastFrame = true;    // off: frames are read from the window's own back buffer

    bool start(bool es, int w = 320, int h = 180) {
        // Tests run without a display unless one is given (xvfb-run sets DISPLAY).
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowDesc o;
        o.windowed = true;
        o.width = w;
        o.height = h;
        o.gles = es;
        o.vsync = false;
        o.hidden = true;
        o.keepLastFrame = keepLastFrame;
        o.keepSize = keepWindowSize;
        registerRenderTypes(engine.types());
        registerRenderAssets(engine.assets());
        app = Application::install(engine, o, error);
        if (!app) return false;
        if (es && !app->window()->isGles()) {
            error = "no GL ES 3.0 context here";
            return false;
        }
        scene = &engine.newScene("pixels");
        return true;
    }

    GameObject* object(const char* name, Vec3 pos = Vec3(0), Vec3 euler = Vec3(0)) {
        GameObject* o = scene->createObject(name);
        o->transform().setPosition(pos);
        o->transform().setEulerAngles(euler);
        return o;
    }
    Camera* camera(Vec3 pos, Vec3 euler) {
        GameObject* o = object("Camera", pos, euler);
        o->setTag("MainCamera");
        return o->addComponent<Camera>();
    }
    Environment* plainSky(Color top, Color horizon) {
        auto* e = object("Environment")->addComponent<Environment>();
        e->skyTop = top;
        e->skyHorizon = horizon;
        e->fog = false;
        return e;
    }
    Light* sun(Vec3 euler, float intensity = 1) {
        auto* l = object("Sun", Vec3(0), euler)->addComponent<Light>();
        l->type = Light::Type::Directional;
        l->color = {1, 1, 1, 1};
        l->intensity = intensity;
        return l;
    }
    // A canvas laid out at the window's own 320 x 180, and widgets on it placed by their centre
    // from its bottom-left corner.
    GameObject* canvas() {
        GameObject* o = scene->createObject("Canvas");
        o->addComponent<Canvas>()->referenceResolution = {320, 180};
        return o;
    }
    GameObject* widget(const char* name, GameObject* parent, Vec2 centre, Vec2 size) {
        GameObject* o = scene->createObject(name, parent);
        auto* rt = o->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = Vec2(0);
        rt->anchoredPosition = centre;
        rt->sizeDelta = size;
        return o;
    }
    MeshRenderer* box(const char* name, Vec3 pos, const char* material, Vec3 scale = Vec3(1)) {
        GameObject* o = object(name, pos);
        o->transform().setLocalScale(scale);
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = engine.assets().find<Mesh>("box");
        r->material = engine.assets().find<Material>(material);
        return r;
    }
    Image frame() {
        engine.frame(1.0 / 60);
        Image img;
        EXPECT_TRUE(app->readLastFrame(img));
        return img;
    }
    // Pixel of a world point in a frame image (top row first).
    std::pair<int, int> pixelOf(Camera* cam, Vec3 world, const Image& img) {
        Vec3 s = cam->worldToScreenPoint(world);
        return {int(s.x), img.height - 1 - int(s.y)};
    }
};

#define START_OR_SKIP(gs, es)                                                 \
    do {                                                                      \
        if (!(gs).start(es)) GTEST_SKIP() << "no GL context: " << (gs).error; \
    } while (0)

class Pixels : public testing::TestWithParam<bool> {
protected:
    GlScene gs;
};

}  // namespace

TEST_P(Pixels, SkyTopColourAtTheTopAndLighterTowardsTheHorizon) {
    START_OR_SKIP(gs, GetParam());
    gs.plainSky({0.2f, 0.4f, 0.8f, 1}, {0.9f, 0.9f, 0.9f, 1});
    // Looking 60 degrees up with a 60 degree view: the top edge looks straight up.
    gs.camera({0, 0, 0}, {-60, 0, 0})->fieldOfView = 60;
    Image img = gs.frame();
    ASSERT_EQ(img.width, 320);
    ASSERT_EQ(img.height, 180);
    Rgb top = rgbAt(img, 160, 0);
    EXPECT_NEAR(top.r, 51, 4) << top;
    EXPECT_NEAR(top.g, 102, 4) << top;
    EXPECT_NEAR(top.b, 204, 4) << top;
    Rgb bottom = rgbAt(img, 160, 179);
    EXPECT_GT(bottom.r, top.r + 5) << bottom;
}

TEST_P(Pixels, LitBoxShowsWhereTheCameraPutsIt) {
    START_OR_SKIP(gs, GetParam());
    gs.plainSky({0.2f, 0.4f, 0.8f, 1}, {0.9f, 0.9f, 0.9f, 1});
    Camera* cam = gs.camera({0, 0, -6}, {0, 0, 0});
    Light* sun = gs.sun({40, 20, 0});
    gs.box("Box", {1.5f, 0, 0}, "#cc2222");
    Image lit = gs.frame();
    auto [bx, by] = gs.pixelOf(cam, {1.5f, 0, -0.5f}, lit);
    EXPECT_GT(bx, 160);  // +x is to the right on screen
    Rgb onBox = rgbAt(lit, bx, by);
    EXPECT_GT(onBox.r, onBox.g + 60) << onBox;
    EXPECT_GT(onBox.r, onBox.b + 60) << onBox;
    // The mirror place on the left is the pale sky at the horizon.
    Rgb mirror = rgbAt(lit, 320 - 1 - bx, by);
    EXPECT_GT(mirror.r, 150) << mirror;
    EXPECT_LT(std::abs(mirror.r - mirror.b), 40) << mirror;

    sun->intensity = 0;
    Image dark = gs.frame();
    Rgb unlit = rgbAt(dark, bx, by);
    EXPECT_GT(onBox.r, unlit.r + 40) << onBox << " vs " << unlit;
}

TEST_P(Pixels, OverlaySpritesAndTextLandInScreenPixels) {
    START_OR_SKIP(gs, GetParam());
    gs.plainSky({0, 0, 0, 1}, {0, 0, 0, 1});
    gs.camera({0, 0, 0}, {-60, 0, 0});
    struct Hud : OverlayDrawer {
        Vec2 textSize{0};
        void drawOverlay(Painter2D& p) override {
            p.sprite(Sprite::Rect, {Vec2(10, 10), Vec2(10, 40), Vec2(60, 40), Vec2(60, 10)}, {1, 1, 1, 1});
            p.sprite(Sprite::Circle, {Vec2(100, 10), Vec2(100, 70), Vec2(160, 70), Vec2(160, 10)}, {0, 1, 0, 1});
            p.text("Hi", Vec2(200, 100), 40, {1, 0, 0, 1});
            textSize = p.measureText("Hi", 40);
        }
    } hud;
    gs.scene->system<RenderSystem>().addOverlay(&hud);
    Image img = gs.frame();
    auto at = [&](int x, int yUp) { return rgbAt(img, x, img.height - 1 - yUp); };
    EXPECT_EQ(at(30, 20).r, 255);
    EXPECT_EQ(at(30, 20).g, 255);
    EXPECT_LT(at(70, 20).r, 10);   // right of the rectangle
    EXPECT_EQ(at(130, 40).g, 255); // circle centre
    EXPECT_LT(at(102, 12).g, 10);  // the quad's corner lies outside the circle
    // Text: red ink inside its measured box, nothing red outside it.
    int inkInside = 0, inkOutside = 0;
    for (int y = 80; y < 160; ++y)
        for (int x = 180; x < 300; ++x) {
            bool red = at(x, y).r > 128;
            bool inside = x >= 200 && x <= 200 + int(hud.textSize.x) + 1 && y >= 100 - 12 && y <= 100 + 40;
            (inside ? inkInside : inkOutside) += red ? 1 : 0;
        }
    EXPECT_GT(inkInside, 100);
    EXPECT_EQ(inkOutside, 0);
    EXPECT_GT(hud.textSize.x, 30);
    gs.scene->system<RenderSystem>().removeOverlay(&hud);
}

// At a render scale below one the view is drawn small and scaled up to the screen: it must land
// the right way round and in the same place as at full size, smoothly filtered.
TEST_P(Pixels, AViewDrawnSmallFillsTheScreenWhereTheFullSizeOneWould) {
    START_OR_SKIP(gs, GetParam());
    gs.plainSky({0, 0, 0, 1}, {0, 0, 0, 1});
    auto* env = gs.engine.scene()->findObjectOfType<Environment>();
    env->ambientIntensity = 0;
    gs.camera({0, 0, -6}, {0, 0, 0});
    gs.box("UpLeft", {-2.2f, 0.9f, 0}, "#000000+#00ff00", {1.2f, 0.8f, 0.1f});
    gs.box("DownRight", {1.8f, -1.0f, 0}, "#000000+#ff0000", {0.8f, 0.6f, 0.1f});
    struct Blob {
        double x = 0, y = 0;
        int n = 0, partial = 0;
    };
    // Where the green and red boxes are, and how many of their pixels are in between colours.
    auto find = [](const Image& img, Blob& green, Blob& red) {
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                Rgb p = rgbAt(img, x, y);
                Blob* b = p.g > 128 && p.r < 60 ? &green : p.r > 128 && p.g < 60 ? &red : nullptr;
                if (b) {
                    b->x += x;
                    b->y += y;
                    ++b->n;
                }
                if ((p.g > 20 && p.g < 230 && p.r < 20) || (p.r > 20 && p.r < 230 && p.g < 20)) ++green.partial;
            }
        for (Blob* b : {&green, &red})
            if (b->n) b->x /= b->n, b->y /= b->n;
    };
    Blob fullGreen, fullRed, smallGreen, smallRed;
    gs.app->setQualityLevel(2);
    Image full = gs.frame();
    find(full, fullGreen, fullRed);
    gs.app->setQualityLevel(0);
    Image small = gs.frame();
    ASSERT_EQ(gs.app->renderService().renderer().stats().sceneTargetWidth, 160);
    ASSERT_EQ(small.width, full.width);
    ASSERT_EQ(small.height, full.height);
    find(small, smallGreen, smallRed);
    ASSERT_GT(fullGreen.n, 200);
    ASSERT_GT(fullRed.n, 100);
    EXPECT_LT(fullGreen.x, 120);  // up and left on screen (the image's top row first)
    EXPECT_LT(fullGreen.y, 80);
    EXPECT_GT(fullRed.x, 200);
    EXPECT_GT(fullRed.y, 100);
    for (auto [s, f] : {std::pair{smallGreen, fullGreen}, std::pair{smallRed, fullRed}}) {
        EXPECT_NEAR(s.x, f.x, 1.5);
        EXPECT_NEAR(s.y, f.y, 1.5);
        EXPECT_NEAR(double(s.n), double(f.n), double(f.n) * 0.2);
    }
    // Scaled up with filtering: the edges blend over a pixel or two, wider than at full size.
    EXPECT_GT(smallGreen.partial, fullGreen.partial + 20);
}

// The ground is lit per pixel and faceted where there are shadows, per vertex and smooth below;
// at either look a slope facing the sun is brighter than one facing away, worked soil shows its
// furrows (a cue of where the work is done), and a lamp's pool keeps its edge though it is
// smaller than the cells it falls on.
TEST_P(Pixels, GroundIsLitByTheSunAndLampsAndShowsFurrowsAtEveryLook) {
    START_OR_SKIP(gs, GetParam());
    auto* env = gs.plainSky({0.3f, 0.5f, 0.9f, 1}, {0.9f, 0.9f, 0.9f, 1});
    Camera* cam = gs.camera({32, 60, 32}, {90, 0, 0});
    cam->fieldOfView = 60;
    Light* sun = gs.sun({35, -90, 0});  // low, shining towards -x: the slopes facing +x get it
    // 1 m cells: a ridge along z between x 16 and 48 (slopes of 20 degrees), flat elsewhere, with
    // worked soil on the flat at x < 14, z 40...60.
    TerrainData data;
    data.reset(65, {64, 10, 64}, 64, 4);
    HeightBlock ridge;
    ridge.resize(65, 65);
    for (int r = 0; r < 65; ++r)
        for (int c = 0; c < 65; ++c) ridge.at(r, c) = 0.1f + 0.6f * std::max(0.f, 1.f - float(std::abs(c - 32)) / 16.f);
    ASSERT_TRUE(data.setHeights(0, 0, ridge).ok());
    AlphaBlock worked;
    worked.resize(14, 20, 4);
    for (int r = 0; r < 20; ++r)
        for (int c = 0; c < 14; ++c)
            for (int k = 0; k < 4; ++k) worked.at(r, c, k) = k == 2 ? 1.f : 0.f;
    ASSERT_TRUE(data.setAlphamaps(0, 40, worked).ok());
    auto* tr = gs.object("Terrain")->addComponent<TerrainRenderer>();
    tr->setTerrain(&data);
    auto lum = [](Rgb c) { return c.r + c.g + c.b; };
    int evenTriangles[2] = {};  // of the flat night ground, smooth and faceted
    for (int quality : {2, 3}) {
        SCOPED_TRACE("quality " + std::to_string(quality));
        gs.app->setQualityLevel(quality);
        sun->intensity = 1;
        env->ambientIntensity = 1;
        cam->gameObject().transform().setPosition({32, 60, 32});
        Image img = gs.frame();
        auto at = [&](Vec3 p) {
            auto [x, y] = gs.pixelOf(cam, p, img);
            return rgbAt(img, x, y);
        };
        const Rgb facing = at({40, 4, 32}), away = at({24, 4, 32}), flat = at({56, 1, 32});
        EXPECT_GT(lum(facing), lum(flat) + 30) << facing << " vs " << flat;
        EXPECT_GT(lum(flat), lum(away) + 30) << flat << " vs " << away;

        // Close over the worked soil: troughs every 0.6 m (at whole multiples), ridges between.
        cam->gameObject().transform().setPosition({6.15f, 9, 50});
        img = gs.frame();
        int troughs = 0, ridges = 0;
        for (int k = 0; k < 4; ++k) {
            const float x = 5.4f + 0.6f * float(k);
            troughs += lum(at({x, 1, 50}));
            ridges += lum(at({x + 0.3f, 1, 50}));
        }
        EXPECT_LT(troughs, ridges * 9 / 10) << "troughs " << troughs << " ridges " << ridges;

        // Night: a narrow spot 4 m up throws a pool 1.3 m wide into the middle of a 4 m cell, with
        // no vertex under it.
        sun->intensity = 0;
        env->ambientIntensity = 0.1f;
        TerrainData coarse;
        coarse.reset(17, {64, 10, 64}, 16, 1);
        tr->setTerrain(&coarse);
        auto* spot = gs.object("Spot", {34, 4, 34}, {90, 0, 0})->addComponent<Light>();
        spot->type = Light::Type::Spot;
        spot->spotAngle = 18;
        spot->range = 12;
        spot->intensity = 2;
        cam->gameObject().transform().setPosition({34, 12, 34});
        img = gs.frame();
        const Rgb pool = at({34, 0, 34}), dark = at({36, 0, 34});
        EXPECT_GT(lum(pool), 150) << pool;
        EXPECT_GT(lum(pool), lum(dark) * 3) << pool << " vs " << dark;
        evenTriangles[quality == 3] = gs.app->renderService().renderer().stats().triangles;
        gs.scene->destroy(&spot->gameObject());
        tr->setTerrain(&data);
    }
    // Smooth, ground as even as this is drawn in coarser cells; faceted, it keeps its detail.
    EXPECT_LT(evenTriangles[0] * 2, evenTriangles[1]);
    tr->setTerrain(nullptr);
}

// A start at a level that draws the view smaller than the screen makes its window without depth
// (a start at full size keeps it). Every level chosen after it must still hide what is behind: the
// boxes are drawn nearest first, so a view drawn straight into that window would show the far one.
TEST_P(Pixels, AWindowStartedAtASmallViewHasNoDepthAndEveryLevelStillHidesWhatIsBehind) {
    for (int start : {2, 0}) {
        EngineDesc d = windowDesc();
        d.quality = start;
        GlScene s(d);
        s.keepLastFrame = false;
        START_OR_SKIP(s, GetParam());
        EXPECT_EQ(s.app->window()->depthBits() > 0, start != 0) << "started at level " << start;
        if (start != 0) continue;
        s.plainSky({0, 0, 0, 1}, {0, 0, 0, 1});
        s.engine.scene()->findObjectOfType<Environment>()->ambientIntensity = 0;
        Camera* cam = s.camera({0, 0, -6}, {0, 0, 0});
        s.box("Near", {0, 0, -2}, "#000000+#ff0000", {1.2f, 1.2f, 0.1f});
        s.box("Far", {0, 0, 2}, "#000000+#00ff00", {6, 4, 0.1f});
        for (int level = 0; level < int(s.app->qualityLevels().size()); ++level) {
            s.app->setQualityLevel(level, false);  // as the settings screen does
            s.frame();
            Image img = s.frame();
            ASSERT_EQ(img.width, 320) << "level " << level;
            auto [nx, ny] = s.pixelOf(cam, {0, 0, -2.5f}, img);
            auto [fx, fy] = s.pixelOf(cam, {1.8f, 0, 1.5f}, img);
            const Rgb near = rgbAt(img, nx, ny), far = rgbAt(img, fx, fy);
            EXPECT_TRUE(near.r > 200 && near.g < 40) << "level " << level << ": " << near;
            EXPECT_TRUE(far.g > 200 && far.r < 40) << "level " << level << ": " << far;
        }
    }
}

// Smooth, the ground's light comes from its vertices' normals: two chunks meet in one shade, with
// no step where their edge runs (each works out the normals of the samples they share).
TEST_P(Pixels, SmoothGroundHasNoSeamWhereChunksMeet) {
    START_OR_SKIP(gs, GetParam());
    gs.plainSky({0.3f, 0.5f, 0.9f, 1}, {0.9f, 0.9f, 0.9f, 1});
    Camera* cam = gs.camera({32, 22, 16}, {90, 0, 0});
    cam->fieldOfView = 40;
    gs.sun({40, -90, 0});
    TerrainData data;
    data.reset(65, {64, 10, 64}, 64, 1);
    HeightBlock waves;
    waves.resize(65, 65);
    for (int r = 0; r < 65; ++r)
        for (int c = 0; c < 65; ++c) waves.at(r, c) = 0.3f + 0.15f * std::sin(float(c) * 0.25f);
    ASSERT_TRUE(data.setHeights(0, 0, waves).ok());
    auto* tr = gs.object("Terrain")->addComponent<TerrainRenderer>();
    tr->setTerrain(&data);
    gs.app->setQualityLevel(2);
    Image img = gs.frame();
    // Along a row of pixels across the edge at x 32: the largest step between neighbours there,
    // and anywhere else on the row.
    auto [x0, y] = gs.pixelOf(cam, {26, 3, 16}, img);
    const int x1 = gs.pixelOf(cam, {38, 3, 16}, img).first, xe = gs.pixelOf(cam, {32, 3, 16}, img).first;
    ASSERT_LT(x0 + 20, x1);
    int atEdge = 0, elsewhere = 0;
    for (int x = x0; x < x1; ++x) {
        Rgb a = rgbAt(img, x, y), b = rgbAt(img, x + 1, y);
        const int step = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        int& worst = std::abs(x - xe) <= 2 ? atEdge : elsewhere;
        worst = std::max(worst, step);
    }
    EXPECT_LE(atEdge, elsewhere + 3) << "at the edge " << atEdge << ", elsewhere " << elsewhere;
    tr->setTerrain(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Contexts, Pixels, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "GLES3" : "GL33"; });

TEST(PixelsGl, EmissiveGlowsInTheDarkAndSharedColourShowsOnEveryUser) {
    GlScene gs;
    START_OR_SKIP(gs, false);
    auto* env = gs.plainSky({0, 0, 0, 1}, {0, 0, 0, 1});
    env->ambientIntensity = 0;
    Camera* cam = gs.camera({0, 0, -6}, {0, 0, 0});
    gs.box("Lamp", {0, 1.2f, 0}, "#000000+#00ff00");
    gs.box("Left", {-1.5f, -1, 0}, "SharedPaint");
    gs.box("Right", {1.5f, -1, 0}, "SharedPaint");
    gs.engine.assets().find<Material>("SharedPaint")->setEmissive({0.1f, 0.1f, 0.9f, 1});
    Image img = gs.frame();
    auto [lx, ly] = gs.pixelOf(cam, {0, 1.2f, -0.5f}, img);
    EXPECT_NEAR(rgbAt(img, lx, ly).g, 255, 3);
    auto [ax, ay] = gs.pixelOf(cam, {-1.5f, -1, -0.5f}, img);
    auto [bx, by] = gs.pixelOf(cam, {1.5f, -1, -0.5f}, img);
    EXPECT_GT(rgbAt(img, ax, ay).b, 200);
    EXPECT_GT(rgbAt(img, bx, by).b, 200);
    gs.engine.assets().find<Material>("SharedPaint")->setEmissive({0.9f, 0.6f, 0.1f, 1});
    img = gs.frame();
    for (auto [x, y] : {std::pair{ax, ay}, std::pair{bx, by}}) {
        Rgb c = rgbAt(img, x, y);
        EXPECT_GT(c.r, 200) << c;
        EXPECT_LT(c.b, 60) << c;
    }
}

TEST(PixelsGl, SunShadowAppearsAtHighQualityOnly) {
    GlScene gs;
    START_OR_SKIP(gs, false);
    gs.plainSky({0.3f, 0.5f, 0.9f, 1}, {0.9f, 0.9f, 0.9f, 1});
    Camera* cam = gs.camera({0, 3, -8}, {15, 0, 0});
    gs.sun({80, 0, 0});
    gs.box("Ground", {0, -0.1f, 0}, "#b0b0b0", {20, 0.2f, 20});
    gs.box("Floating", {0, 1.5f, 0}, "#b0b0b0");
    auto under = [&](const Image& img) {
        auto [x, y] = gs.pixelOf(cam, {0, 0, -0.2f}, img);
        return rgbAt(img, x, y);
    };
    auto open = [&](const Image& img) {
        auto [x, y] = gs.pixelOf(cam, {3, 0, -0.2f}, img);
        return rgbAt(img, x, y);
    };
    gs.app->setQualityLevel(5);
    Image hi = gs.frame();
    EXPECT_LT(under(hi).r, open(hi).r * 3 / 4) << under(hi) << " vs " << open(hi);
    EXPECT_GT(gs.app->renderService().renderer().stats().shadowDrawCalls, 0);
    gs.app->setQualityLevel(0);
    Image lo = gs.frame();
    EXPECT_NEAR(under(lo).r, open(lo).r, 4) << under(lo) << " vs " << open(lo);
}

TEST(PixelsGl, QualityLevelSetsRenderScaleAntiAliasingAndShadowMap) {
    GlScene gs;
    START_OR_SKIP(gs, false);
    gs.camera({0, 0, -5}, {0, 0, 0});
    gs.sun({50, 0, 0});
    gs.box("Box", {0, 0, 0}, "Default");
    Renderer& r = gs.app->renderService().renderer();
    gs.app->setQualityLevel(0);
    gs.frame();
    EXPECT_EQ(r.stats().sceneTargetWidth, 160);
    EXPECT_EQ(r.stats().sceneTargetHeight, 90);
    EXPECT_EQ(r.stats().shadowMapSize, 0);
    EXPECT_EQ(r.stats().msaaSamples, 0);
    gs.app->setQualityLevel(5);
    Image img = gs.frame();
    EXPECT_EQ(img.width, 320);  // the screen keeps its size whatever the scale
    EXPECT_EQ(r.stats().sceneTargetWidth, 320);
    EXPECT_EQ(r.stats().shadowMapSize, 2048);
    // Multisampling on a CPU rasteriser would cost several times the frame, so it stays off there.
    if (r.softwareRasteriser()) {
        EXPECT_EQ(r.stats().msaaSamples, 0);
    } else {
        EXPECT_GE(r.stats().msaaSamples, 2);
    }
    int samples = r.stats().msaaSamples;
    // Without the expensive changes the anti-aliasing stays.
    gs.app->setQualityLevel(3, false);
    gs.frame();
    EXPECT_EQ(r.stats().msaaSamples, samples);
    EXPECT_EQ(r.stats().shadowMapSize, 1024);
}

TEST(PixelsGl, TerrainBlendsLayersAndReuploadsOnlyTouchedChunks) {
    GlScene gs;
    START_OR_SKIP(gs, false);
    gs.plainSky({0.3f, 0.5f, 0.9f, 1}, {0.9f, 0.9f, 0.9f, 1});
    Camera* cam = gs.camera({32, 60, 32}, {90, 0, 0});
    cam->fieldOfView = 60;
    gs.sun({70, 30, 0}, 0.6f);
    TerrainData data;
    data.reset(65, {64, 10, 64}, 64, 4);
    // Left half grass (layer 0), right half road (layer 3).
    AlphaBlock roads;
    roads.resize(32, 64, 4);
    for (int r = 0; r < 64; ++r)
        for (int c = 0; c < 32; ++c) {
            for (int k = 0; k < 4; ++k) roads.at(r, c, k) = 0;
            roads.at(r, c, 3) = 1;
        }
    ASSERT_TRUE(data.setAlphamaps(32, 0, roads).ok());
    auto* tr = gs.object("Terrain")->addComponent<TerrainRenderer>();
    tr->setTerrain(&data);

    Image img = gs.frame();
    Renderer& r = gs.app->renderService().renderer();
    EXPECT_EQ(r.stats().terrainChunkUploads, 4);  // 64 cells a side: two chunks each way
    auto [gx, gy] = gs.pixelOf(cam, {16, 0, 40}, img);
    auto [rx, ry] = gs.pixelOf(cam, {48, 0, 40}, img);
    Rgb grass = rgbAt(img, gx, gy), road = rgbAt(img, rx, ry);
    EXPECT_GT(grass.g, grass.r + 15) << grass;
    EXPECT_GT(grass.g, grass.b + 30) << grass;
    EXPECT_GT(road.r, road.b + 30) << road;
    EXPECT_GT(road.r, grass.r + 40) << road << " vs " << grass;

    // A dent inside one chunk uploads that chunk; one across a chunk border uploads both.
    HeightBlock dent;
    dent.resize(3, 3);
    for (float& h : dent.values) h = 0.2f;
    ASSERT_TRUE(data.setHeights(10, 10, dent).ok());
    gs.frame();
    EXPECT_EQ(r.stats().terrainChunkUploads, 5);
    ASSERT_TRUE(data.setHeightsDelayLOD(31, 10, dent).ok());
    gs.frame();
    EXPECT_EQ(r.stats().terrainChunkUploads, 7);
    gs.frame();
    EXPECT_EQ(r.stats().terrainChunkUploads, 7);  // nothing changed, nothing sent

    // Painting road onto the grass shows at once.
    AlphaBlock patch;
    patch.resize(4, 4, 4);
    for (int row = 0; row < 4; ++row)
        for (int c = 0; c < 4; ++c)
            for (int k = 0; k < 4; ++k) patch.at(row, c, k) = k == 3 ? 1.f : 0.f;
    ASSERT_TRUE(data.setAlphamaps(14, 38, patch).ok());
    img = gs.frame();
    Rgb painted = rgbAt(img, gx, gy);
    EXPECT_GT(painted.r, grass.r + 40) << painted;
    tr->setTerrain(nullptr);
}

TEST(PixelsGl, ScreenshotWritesThePresentedFrame) {
    GlScene gs;
    START_OR_SKIP(gs, false);
    gs.plainSky({0.2f, 0.4f, 0.8f, 1}, {0.2f, 0.4f, 0.8f, 1});
    gs.camera({0, 0, 0}, {-60, 0, 0});
    std::string path = testing::TempDir() + "/tv-shot-" + std::to_string(getpid()) + ".png";
    std::filesystem::remove(path);
    gs.app->requestScreenshot(path);
    gs.frame();
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << path;
    EXPECT_EQ(w, 320);
    EXPECT_EQ(h, 180);
    EXPECT_NEAR(px[2], 204, 4);  // top-left pixel: the sky's blue
    stbi_image_free(px);
    // After the loop, the kept last frame saves too.
    std::string after = path + ".after.png";
    EXPECT_TRUE(gs.app->saveScreenshot(after));
    EXPECT_TRUE(std::filesystem::exists(after));
    std::filesystem::remove(path);
    std::filesystem::remove(after);
}

TEST(PixelsGl, UrlsGoToXdgOpenAsOneArgumentAndOthersAreRefused) {
    GlScene gs;
    START_OR_SKIP(gs, false);
    std::vector<std::vector<std::string>> launched;
    gs.app->setUrlLauncher([&](const std::vector<std::string>& argv) {
        launched.push_back(argv);
        return true;
    });
    LogCapture log;
    EXPECT_TRUE(gs.app->openUrl("https://example.org/x?y=1&z=$(id)"));
    EXPECT_FALSE(gs.app->openUrl("file:///etc/passwd"));
    EXPECT_FALSE(gs.app->openUrl("https://example.org/\n--help"));
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", "https://example.org/x?y=1&z=$(id)"}));
    EXPECT_TRUE(log.contains("refused"));
}

// The game asks for a 16:9 picture at a fixed height whatever the device; on a device of another
// shape a square must still be drawn square, and the 16:9 framing must still be in view.
TEST(PixelsGl, ASquareStaysSquareOnScreensOfAnyShape) {
    struct Case {
        int w, h;
    } cases[] = {{390, 180}, {320, 180}, {256, 192}, {240, 180}};  // 19.5:9, 16:9, 4:3, 4:3
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        GlScene gs;
        gs.keepWindowSize = true;
        if (!gs.start(false, c.w, c.h)) GTEST_SKIP() << "no GL context: " << gs.error;
        gs.plainSky({0, 0, 0, 1}, {0, 0, 0, 1});
        auto* env = gs.engine.scene()->findObjectOfType<Environment>();
        env->ambientIntensity = 0;
        Camera* cam = gs.camera({0, 0, -6}, {0, 0, 0});
        cam->fieldOfView = 40;
        gs.app->setResolution(320, 180, false);
        ASSERT_TRUE(gs.app->setMainCameraAspect(16.f / 9.f));
        gs.box("Square", {0, 0, 0}, "#000000+#00ff00", {2, 2, 0.1f});
        // Markers at the framing's left and right edges, level with the camera.
        const float halfWidth = std::tan(glm::radians(20.f)) * 16.f / 9.f * 6.f;
        gs.box("LeftEdge", {-halfWidth + 0.15f, 0, 0}, "#000000+#ff0000", {0.2f, 0.2f, 0.1f});
        gs.box("RightEdge", {halfWidth - 0.15f, 0, 0}, "#000000+#ff0000", {0.2f, 0.2f, 0.1f});
        Image img = gs.frame();
        // The height asked for, the width of the device's shape.
        ASSERT_EQ(img.height, 180);
        ASSERT_EQ(img.width, int(std::round(180.f * float(c.w) / float(c.h))));
        if (std::getenv("TV_SAVE_PIXELS")) Application::writePng(img, "/tmp/square_" + std::to_string(c.w) + ".png");
        int minX = img.width, maxX = -1, minY = img.height, maxY = -1, red = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                Rgb p = rgbAt(img, x, y);
                if (p.g > 128 && p.r < 100) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
                red += p.r > 128 && p.g < 100 ? 1 : 0;
            }
        ASSERT_GE(maxX, 0) << "square not drawn";
        const float width = float(maxX - minX + 1), height = float(maxY - minY + 1);
        EXPECT_NEAR(width / height, 1.0f, 0.06f) << width << " x " << height;
        EXPECT_GT(red, 8) << "both edge markers of the 16:9 framing are on screen";
        const int redLeft = [&] {
            int n = 0;
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width / 2; ++x) {
                    Rgb p = rgbAt(img, x, y);
                    n += p.r > 128 && p.g < 100 ? 1 : 0;
                }
            return n;
        }();
        EXPECT_GT(redLeft, 4);
        EXPECT_GT(red - redLeft, 4);
    }
}

// Shadows are looked up only on what a caster's print can reach; a long evening shadow must still
// fall across cell rows, chunks and meshes well away from its caster.
TEST(PixelsGl, ALongShadowReachesGroundFarFromItsCaster) {
    GlScene gs;
    START_OR_SKIP(gs, false);
    gs.plainSky({0.3f, 0.5f, 0.9f, 1}, {0.9f, 0.9f, 0.9f, 1});
    Camera* cam = gs.camera({32, 26, 34}, {90, 0, 0});
    cam->fieldOfView = 60;
    Light* sun = gs.sun({30, 0, 0});  // 30 degrees up, shining towards +z: a 6 m pole throws 10 m of shadow
    TerrainData data;
    data.reset(65, {64, 10, 64}, 64, 1);
    auto* tr = gs.object("Terrain")->addComponent<TerrainRenderer>();
    tr->setTerrain(&data);
    gs.box("Pole", {32, 3, 28}, "#b0b0b0", {0.5f, 6, 0.5f});       // shadow from z 28 into the next chunk
    gs.box("Slab", {24, 0.05f, 33}, "#b0b0b0", {6, 0.1f, 4})->castShadows = false;  // a mesh in the path...
    gs.box("Pole2", {24, 3, 25}, "#b0b0b0", {0.5f, 6, 0.5f});       // ...shadowed by a second pole
    gs.box("Pole3", {28, 3, 40}, "#b0b0b0", {0.5f, 6, 0.5f});       // across the columns, later
    gs.app->setQualityLevel(3);
    Image img = gs.frame();
    auto at = [&](Vec3 p) {
        auto [x, y] = gs.pixelOf(cam, p, img);
        return rgbAt(img, x, y);
    };
    struct Case {
        const char* what;
        Vec3 shade, open;
    } cases[] = {
        {"terrain, next chunk", {32, 0, 36}, {36, 0, 36}},
        {"mesh slab", {24, 0.1f, 33}, {26.5f, 0.1f, 33}},
    };
    for (const Case& c : cases) {
        Rgb s = at(c.shade), o = at(c.open);
        EXPECT_LT(s.r, o.r * 3 / 4) << c.what << ": " << s << " vs " << o;
    }
    // Shining towards +x the shadows run along the rows of cells: the third pole's crosses cell
    // after cell and the chunk edge at x = 32, and is as dark at its far end as near the pole.
    sun->gameObject().transform().setEulerAngles({30, 90, 0});
    img = gs.frame();
    const Rgb open = at({36, 0, 43});
    for (float x : {29.5f, 31.5f, 33.f, 36.f}) {
        Rgb s = at({x, 0, 40});
        EXPECT_LT(s.r, open.r * 3 / 4) << "along the row at x " << x << ": " << s << " vs " << open;
    }
    tr->setTerrain(nullptr);
}

// The sky is left out where the ground is sure to cover it, and the ground's chunks hang skirts
// only where their neighbours are drawn at another level: from above hills, at the terrain's edge
// and with a short draw distance, every pixel still shows ground or sky (none keeps the black the
// frame starts from).
TEST(PixelsGl, GroundAndSkyLeaveNoPixelUndrawn) {
    GlScene gs;
    START_OR_SKIP(gs, false);
    gs.plainSky({0.3f, 0.5f, 0.9f, 1}, {0.9f, 0.9f, 0.9f, 1});
    gs.sun({50, 30, 0}, 0.8f);
    TerrainData data;
    data.reset(257, {256, 30, 256}, 64, 1);
    HeightBlock hills;
    hills.resize(257, 257);
    for (int r = 0; r < 257; ++r)
        for (int c = 0; c < 257; ++c)  // flat below x 64, where chunks can take coarser cells
            hills.at(r, c) = 0.3f + 0.2f * std::clamp(float(c - 64) / 64.f, 0.f, 1.f) * std::sin(float(c) * 0.1f) *
                                        std::cos(float(r) * 0.13f);
    ASSERT_TRUE(data.setHeights(0, 0, hills).ok());
    auto* tr = gs.object("Terrain")->addComponent<TerrainRenderer>();
    tr->setTerrain(&data);
    Camera* cam = gs.camera({128, 30, 128}, {25, 0, 0});
    struct Case {
        const char* what;
        Vec3 pos, euler;
        float far;
    } cases[] = {
        {"over the middle, looking down", {128, 30, 128}, {25, 0, 0}, 1000},
        {"at the edge, looking out past it", {128, 25, 4}, {20, 180, 0}, 1000},
        {"a short draw distance", {128, 30, 128}, {10, 60, 0}, 60},
        {"low over the hills, at the horizon", {60, 18, 60}, {2, 45, 0}, 1000},
    };
    for (int quality : {2, 3})
        for (const Case& c : cases) {
            gs.app->setQualityLevel(quality);
            cam->gameObject().transform().setPosition(c.pos);
            cam->gameObject().transform().setEulerAngles(c.euler);
            cam->farClipPlane = c.far;
            Image img = gs.frame();
            int black = 0;
            for (int y = 0; y < img.height; ++y)
                for (int x = 0; x < img.width; ++x) {
                    Rgb p = rgbAt(img, x, y);
                    black += p.r + p.g + p.b == 0 ? 1 : 0;
                }
            EXPECT_EQ(black, 0) << c.what << " at quality " << quality;
        }
    tr->setTerrain(nullptr);
}

// A box is drawn in pieces (distance-shaded corners and edge bands, a flat inside): between its
// edges it is exactly its colour, with no seam left open and none drawn twice (a translucent box
// shows either as a different shade), and its corners are round.
TEST(PixelsGl, ABoxIsOneEvenColourBetweenItsEdgesAndRoundAtItsCorners) {
    GlScene gs;
    START_OR_SKIP(gs, false);
    gs.plainSky({0, 0, 0, 1}, {0, 0, 0, 1});
    gs.camera({0, 0, 0}, {-60, 0, 0});
    struct Hud : OverlayDrawer {
        void drawOverlay(Painter2D& p) override {
            auto rect = [](float x0, float y0, float x1, float y1) {
                return std::array<Vec2, 4>{Vec2(x0, y0), Vec2(x0, y1), Vec2(x1, y1), Vec2(x1, y0)};
            };
            p.sprite(Sprite::RoundedRect, rect(20, 20, 140, 90), {1, 0, 0, 1});
            p.sprite(Sprite::RoundedRect, rect(170, 20, 290, 90), {0, 1, 0, 0.5f});
        }
    } hud;
    gs.scene->system<RenderSystem>().addOverlay(&hud);
    Image img = gs.frame();
    auto at = [&](int x, int yUp) { return rgbAt(img, x, img.height - 1 - yUp); };
    const int radius = int(70 * 0.24f);
    struct Box {
        int x0, x1;
        int Rgb::*channel;
        int full;
    } boxes[] = {{20, 140, &Rgb::r, 255}, {170, 290, &Rgb::g, 128}};
    for (const Box& b : boxes) {
        int off = 0;
        auto check = [&](int x, int y) {
            if (std::abs(at(x, y).*b.channel - b.full) > 1) ++off;
        };
        // Across the middle and along the straight parts of each edge, a pixel in from it.
        for (int x = b.x0; x < b.x1; ++x) check(x, 55);
        for (int x = b.x0 + radius; x < b.x1 - radius; ++x) check(x, 20), check(x, 89);
        for (int y = 20 + radius; y < 90 - radius; ++y) check(b.x0, y), check(b.x1 - 1, y);
        for (int y = 20; y < 90; ++y) check(b.x0 + radius, y), check((b.x0 + b.x1) / 2, y);
        EXPECT_EQ(off, 0) << "box at " << b.x0;
        EXPECT_LT(at(b.x0, 20).*b.channel, b.full / 2) << "corner of the box at " << b.x0;
        EXPECT_EQ(at(b.x0 - 1, 55).*b.channel, 0);
        EXPECT_EQ(at(b.x1, 55).*b.channel, 0);
    }
    gs.scene->system<RenderSystem>().removeOverlay(&hud);
}

// The painter draws the insides of boxes with another shader and gathers quads into runs; what is
// drawn over what, and the colours, must stay as the widgets asked.
TEST(PixelsGl, OverlayKeepsItsOrderAcrossShadersAndSendsOnlyWhatChanged) {
    GlScene gs;
    START_OR_SKIP(gs, false);
    gs.plainSky({0, 0, 0, 1}, {0, 0, 0, 1});
    gs.camera({0, 0, 0}, {-60, 0, 0});
    struct Hud : OverlayDrawer {
        Color middle{0, 0, 1, 1};
        void drawOverlay(Painter2D& p) override {
            auto rect = [](float x0, float y0, float x1, float y1) {
                return std::array<Vec2, 4>{Vec2(x0, y0), Vec2(x0, y1), Vec2(x1, y1), Vec2(x1, y0)};
            };
            p.sprite(Sprite::RoundedRect, rect(10, 10, 150, 110), {1, 0, 0, 1});    // red panel
            p.sprite(Sprite::Circle, rect(40, 30, 100, 90), {0, 1, 0, 1});          // green disc on it
            p.sprite(Sprite::Rect, rect(60, 50, 80, 70), middle);                   // a box on the disc
            p.sprite(Sprite::Rect, rect(200, 10, 300, 110), {1, 1, 1, 0.5f});       // half white, alone
            p.text("A", Vec2(220, 40), 40, {0, 0, 0, 1});                           // ink on it
        }
    } hud;
    gs.scene->system<RenderSystem>().addOverlay(&hud);
    Image img = gs.frame();
    auto at = [&](int x, int yUp) { return rgbAt(img, x, img.height - 1 - yUp); };
    struct Expect {
        int x, y;
        Rgb c;
    } expects[] = {
        {20, 100, {255, 0, 0}},  // the panel's inside: exactly its colour
        {45, 60, {0, 255, 0}},   // disc over the panel
        {70, 60, {0, 0, 255}},   // box over the disc
        {290, 100, {128, 128, 128}},
    };
    for (const Expect& e : expects) {
        Rgb c = at(e.x, e.y);
        EXPECT_NEAR(c.r, e.c.r, 2) << e.x << "," << e.y << " " << c;
        EXPECT_NEAR(c.g, e.c.g, 2) << e.x << "," << e.y << " " << c;
        EXPECT_NEAR(c.b, e.c.b, 2) << e.x << "," << e.y << " " << c;
    }
    EXPECT_LT(at(11, 11).r, 250);  // the panel's rounded corner is not filled to the edge
    int ink = 0;
    for (int y = 35; y < 75; ++y)
        for (int x = 215; x < 260; ++x) ink += at(x, y).r < 60 ? 1 : 0;
    EXPECT_GT(ink, 40);

    auto* painter = dynamic_cast<gl::GlPainter2D*>(&gs.app->renderService().renderer().painter());
    ASSERT_NE(painter, nullptr);
    // Rims, insides and atlas quads have a shader each: the panel's rims and inside, the disc, the
    // small box's rims and inside, each over the last (the lone box and its letter join them).
    EXPECT_LE(painter->batchCount(), 5);
    gs.frame();
    EXPECT_EQ(painter->bytesSent(), 0u);  // the same widgets: nothing sent again
    hud.middle = {1, 1, 0, 1};
    img = gs.frame();
    EXPECT_GT(painter->bytesSent(), 0u);
    Rgb changed = at(70, 60);
    EXPECT_EQ(changed.r, 255);
    EXPECT_EQ(changed.g, 255);
    EXPECT_LT(changed.b, 3);
    gs.scene->system<RenderSystem>().removeOverlay(&hud);
}

// Widgets through the UI system: a still HUD is drawn from the kept quads with nothing worked out
// or sent again, and a change of text, colour, position or visibility shows on the next frame.
TEST(PixelsGl, KeptWidgetQuadsFollowEveryChange) {
    GlScene gs;
    START_OR_SKIP(gs, false);
    gs.plainSky({0, 0, 0, 1}, {0, 0, 0, 1});
    gs.camera({0, 0, 0}, {-60, 0, 0});
    GameObject* canvas = gs.canvas();
    auto* panel = gs.widget("Panel", canvas, {40, 40}, {60, 60})->addComponent<UiImage>();
    panel->color = {0, 0, 1, 1};
    GameObject* dot = gs.widget("Dot", canvas, {120, 40}, {30, 30});
    dot->addComponent<UiImage>()->color = {0, 1, 0, 1};
    auto* label = gs.widget("Label", canvas, {240, 90}, {140, 60})->addComponent<Text>();
    label->text = "1";
    label->fontSize = 40;

    Image img = gs.frame();
    auto at = [&](int x, int yUp) { return rgbAt(img, x, img.height - 1 - yUp); };
    auto ink = [&] {
        int n = 0;
        for (int y = 65; y < 115; ++y)
            for (int x = 175; x < 305; ++x) n += at(x, y).r > 128 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(at(40, 40).b, 255);
    EXPECT_EQ(at(120, 40).g, 255);
    const int oneGlyph = ink();
    EXPECT_GT(oneGlyph, 20);

    auto* painter = dynamic_cast<gl::GlPainter2D*>(&gs.app->renderService().renderer().painter());
    ASSERT_NE(painter, nullptr);
    img = gs.frame();
    EXPECT_GT(painter->quadCount(), 2);
    EXPECT_EQ(painter->builtCount(), 0) << "a still HUD works nothing out again";
    EXPECT_EQ(painter->bytesSent(), 0u);
    EXPECT_EQ(at(40, 40).b, 255);
    EXPECT_EQ(ink(), oneGlyph);

    label->text = "111";
    img = gs.frame();
    EXPECT_EQ(painter->builtCount(), 3) << "only the label's glyphs";
    EXPECT_GT(ink(), oneGlyph * 2);

    panel->color = {1, 0, 0, 1};
    img = gs.frame();
    EXPECT_EQ(at(40, 40).r, 255);
    EXPECT_EQ(at(40, 40).b, 0);

    dot->getComponent<RectTransform>()->anchoredPosition = {120, 120};
    img = gs.frame();
    EXPECT_EQ(at(120, 40).g, 0);
    EXPECT_EQ(at(120, 120).g, 255);

    dot->setActive(false);
    img = gs.frame();
    EXPECT_EQ(at(120, 120).g, 0);
    EXPECT_EQ(painter->builtCount(), 0) << "what is left is still kept";
    dot->setActive(true);
    img = gs.frame();
    EXPECT_EQ(at(120, 120).g, 255);
}

// A load's unseen frame also paints what is hidden: nothing of it shows in the frames after, and
// when it is shown later its quads are copied rather than worked out.
TEST(PixelsGl, HiddenWidgetsAreMadeReadyAtLoadAndShowOnlyWhenShown) {
    GlScene gs;
    START_OR_SKIP(gs, false);
    gs.plainSky({0, 0, 0, 1}, {0, 0, 0, 1});
    gs.camera({0, 0, 0}, {-60, 0, 0});
    GameObject* canvas = gs.canvas();
    gs.widget("Shown", canvas, {40, 40}, {60, 60})->addComponent<UiImage>()->color = {0, 0, 1, 1};
    GameObject* panel = gs.widget("Panel", canvas, {200, 90}, {200, 120});
    panel->addComponent<UiImage>()->color = {0, 1, 0, 1};
    auto* label = gs.widget("Label", panel, {100, 60}, {180, 60})->addComponent<Text>();
    label->text = "WELL DONE";
    label->fontSize = 30;
    label->color = {1, 0, 0, 1};
    panel->setActive(false);

    auto* painter = dynamic_cast<gl::GlPainter2D*>(&gs.app->renderService().renderer().painter());
    ASSERT_NE(painter, nullptr);
    Image img = gs.frame();
    const int shownQuads = painter->quadCount();
    gs.app->sceneChanged(*gs.scene);  // what a load does once the scene is in
    img = gs.frame();
    auto at = [&](int x, int yUp) { return rgbAt(img, x, img.height - 1 - yUp); };
    EXPECT_EQ(painter->quadCount(), shownQuads) << "the hidden panel is not drawn";
    EXPECT_EQ(at(40, 40).b, 255);
    EXPECT_EQ(at(200, 90).g, 0) << "nothing hidden shows";

    panel->setActive(true);
    img = gs.frame();
    EXPECT_EQ(painter->builtCount(), 0) << "the panel's quads were made at load";
    EXPECT_GT(painter->quadCount(), shownQuads + 5);
    EXPECT_EQ(at(110, 40).g, 255) << "the panel shows";
    int red = 0;
    for (int y = 65; y < 115; ++y)
        for (int x = 110; x < 290; ++x) red += at(x, y).r > 128 ? 1 : 0;
    EXPECT_GT(red, 100) << "and its text";
}

// The glow spreads from what is near white (a lamp's lens) and not from ordinary lit paint, and
// only at the levels that draw it.
TEST(PixelsGl, GlowSpreadsFromBrightSpotsWhereTheLevelDrawsIt) {
    GlScene gs;
    START_OR_SKIP(gs, false);
    auto* env = gs.plainSky({0, 0, 0, 1}, {0, 0, 0, 1});
    env->ambientIntensity = 0;
    Camera* cam = gs.camera({0, 0, -6}, {0, 0, 0});
    gs.sun({30, 20, 0}, 0.8f);
    gs.box("Lens", {-1.5f, 0, 0}, "#000000+#ffffff", {0.3f, 0.3f, 0.3f});
    gs.box("Paint", {1.5f, 0, 0}, "#8080ff", {0.3f, 0.3f, 0.3f});
    RenderService& svc = gs.app->renderService();
    auto beside = [&](const Image& img, float x) {
        auto [px, py] = gs.pixelOf(cam, {x + 0.45f, 0, -0.15f}, img);  // a little right of the box
        return rgbAt(img, px, py);
    };
    DisplayOptions d;
    gs.app->setQualityLevel(5);
    Image off = gs.frame();
    d.bloom = true;
    svc.setDisplayOptions(d);
    gs.frame();  // the choice takes hold from the next frame
    Image on = gs.frame();
    EXPECT_TRUE(svc.bloomAvailable());
    EXPECT_TRUE(svc.renderer().stats().glow);
    EXPECT_GT(beside(on, -1.5f).r, beside(off, -1.5f).r + 20) << beside(on, -1.5f) << " vs " << beside(off, -1.5f);
    EXPECT_NEAR(beside(on, 1.5f).b, beside(off, 1.5f).b, 3) << "lit paint does not glow";

    gs.app->setQualityLevel(0);
    gs.frame();
    Image low = gs.frame();
    EXPECT_FALSE(svc.bloomAvailable());
    EXPECT_FALSE(svc.renderer().stats().glow);
    EXPECT_LT(beside(low, -1.5f).r, 10);
    // At Good a CPU rasteriser has no time for it.
    gs.app->setQualityLevel(3);
    EXPECT_EQ(svc.bloomAvailable(), !svc.renderer().softwareRasteriser());
}

// A baked sprite's quad is cut to the part of its cell with cover: at every size, turned, from
// the drawn atlas and from the kept one, the pixels are those of the cell drawn whole (inside
// its outer texel ring, where a filtered read would reach the next cell's sprite).
TEST_P(Pixels, BakedSpritesCutToTheirCoverDrawTheSamePixels) {
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) /
        ("tv-sprite-cut-" + std::to_string(getpid()) + (GetParam() ? "-es" : "-gl"));
    std::filesystem::remove_all(dir);
    struct Hud : OverlayDrawer {
        void drawOverlay(Painter2D& p) override {
            float y = 2;
            // 5 px is below the size the cut holds for (drawn whole); at 7 px the faintest edge
            // texels still give cover.
            for (float size : {5.f, 7.f, 9.f, 17.f, 44.f}) {
                float x = 2;
                for (int i = 0; i < int(Sprite::Count); ++i) {
                    const Sprite s = Sprite(i);
                    if (s == Sprite::Rect || s == Sprite::RoundedRect || s == Sprite::Pedal) continue;
                    const Vec2 o(x, y), ex(size, size * 0.15f), ey(-size * 0.15f, size);  // a little turned
                    p.sprite(s, {o, o + ey, o + ex + ey, o + ex}, {1, 0.9f, 0.3f, 0.85f});
                    x += size + 3;
                    if (x + size > 636) x = 2, y += size + 4;
                }
                y += size * 1.3f + 4;
            }
        }
    } hud;
    // Three runs: the atlas drawn (and kept), then read back from the folder, each cut; then whole.
    std::vector<Image> images;
    std::vector<Vec4> pause;
    for (int run = 0; run < 3; ++run) {
        GlScene gs;
        if (!gs.start(GetParam(), 640, 360)) GTEST_SKIP() << gs.error;
        gs.app->renderService().renderer().setCacheFolder(dir.string());
        gs.plainSky({0.3f, 0.4f, 0.5f, 1}, {0.3f, 0.4f, 0.5f, 1});
        gs.camera({0, 0, 0}, {-60, 0, 0});
        gs.scene->system<RenderSystem>().addOverlay(&hud);
        auto* painter = dynamic_cast<gl::GlPainter2D*>(&gs.app->renderService().renderer().painter());
        ASSERT_NE(painter, nullptr);
        if (run == 2) painter->setSpriteCutting(false);
        images.push_back(gs.frame());
        EXPECT_EQ(painter->spritesFromCache(), run > 0);
        pause.push_back(painter->spriteCover(Sprite::Pause));
        gs.scene->system<RenderSystem>().removeOverlay(&hud);
    }
    std::filesystem::remove_all(dir);
    // The cut leaves out most of the cell around the two bars.
    EXPECT_LT(pause[0].z - pause[0].x, 0.8f);
    EXPECT_LT(pause[0].w - pause[0].y, 0.8f);
    EXPECT_EQ(pause[1], pause[0]);
    int lit = 0;
    for (int y = 0; y < images[2].height; ++y)
        for (int x = 0; x < images[2].width; ++x) lit += rgbAt(images[2], x, y).r > 150 ? 1 : 0;
    EXPECT_GT(lit, 10000) << "the sprites are drawn";
    for (int run = 0; run < 2; ++run) {
        int differ = 0;
        for (int y = 0; y < images[2].height; ++y)
            for (int x = 0; x < images[2].width; ++x) {
                const Rgb a = rgbAt(images[size_t(run)], x, y), b = rgbAt(images[2], x, y);
                // A few levels for the texture coordinates worked out over other corners.
                const bool d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 4;
                differ += d ? 1 : 0;
            }
        EXPECT_EQ(differ, 0) << (run ? "from the kept atlas" : "from the drawn atlas");
    }
}

TEST_P(Pixels, GlyphsCutToTheirCoverDrawTheSamePixels) {
    struct Hud : OverlayDrawer {
        void drawOverlay(Painter2D& p) override {
            float y = 350;
            // 5 px is below the size the cut holds for (drawn whole); at 7 px a glyph's distance
            // gives cover furthest out of the sizes cut.
            for (float size : {5.f, 7.f, 9.f, 12.f, 15.f, 18.f, 24.f, 34.f, 48.f}) {
                y -= size * 1.25f + 2;
                p.text("Wg 15 km/h @%& jÅé|", {3.3f, y}, size, {1, 0.9f, 0.3f, 0.85f});
            }
        }
    } hud;
    std::vector<Image> images;
    Vec4 o18, o4;
    for (bool cut : {true, false}) {
        GlScene gs;
        if (!gs.start(GetParam(), 640, 360)) GTEST_SKIP() << gs.error;
        gs.plainSky({0.3f, 0.4f, 0.5f, 1}, {0.3f, 0.4f, 0.5f, 1});
        gs.camera({0, 0, 0}, {-60, 0, 0});
        gs.scene->system<RenderSystem>().addOverlay(&hud);
        auto* painter = dynamic_cast<gl::GlPainter2D*>(&gs.app->renderService().renderer().painter());
        ASSERT_NE(painter, nullptr);
        painter->setGlyphCutting(cut);
        images.push_back(gs.frame());
        if (cut) o18 = painter->glyphCover('o', 18), o4 = painter->glyphCover('o', 4);
        gs.scene->system<RenderSystem>().removeOverlay(&hud);
    }
    // At a HUD size most of the distance's padding is left out; at 4 px it all shows.
    EXPECT_LT(o18.z - o18.x, 0.9f);
    EXPECT_LT(o18.w - o18.y, 0.9f);
    EXPECT_EQ(o4, Vec4(0, 0, 1, 1));
    int lit = 0, differ = 0;
    for (int y = 0; y < images[1].height; ++y)
        for (int x = 0; x < images[1].width; ++x) {
            const Rgb a = rgbAt(images[0], x, y), b = rgbAt(images[1], x, y);
            lit += b.r > 150 ? 1 : 0;
            // A few levels for the texture coordinates worked out over other corners.
            differ += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 4 ? 1 : 0;
        }
    EXPECT_GT(lit, 4000) << "the text is drawn";
    EXPECT_EQ(differ, 0);
}

TEST_P(Pixels, BoxesInFlatAndRimPiecesDrawTheSamePixelsAsWhole) {
    struct Hud : OverlayDrawer {
        void drawOverlay(Painter2D& p) override {
            // Sizes from a thin bar to a panel, square and rounded, solid and see-through, straight
            // and a little turned, at fractions of a pixel.
            const Vec2 sizes[] = {{36, 12}, {60, 40}, {100, 96}, {150, 150}, {200, 64}, {120, 230}};
            float x = 3.3f, y = 4.6f, rowH = 0;
            int n = 0;
            for (Vec2 size : sizes)
                for (Sprite s : {Sprite::Rect, Sprite::RoundedRect, Sprite::Pedal})
                    for (float turn : {0.f, 0.17f}) {
                        const Vec2 ex = Vec2(std::cos(turn), std::sin(turn)) * size.x;
                        const Vec2 ey = Vec2(-std::sin(turn), std::cos(turn)) * size.y;
                        const float wide = size.x + size.y * std::sin(turn) + 6;
                        if (x + wide > 1270) x = 3.3f, y += rowH + 6, rowH = 0;
                        const Vec2 o(x + size.y * std::sin(turn), y);
                        const Color tint = ++n % 2 ? Color{0.9f, 0.3f, 0.2f, 1} : Color{0.1f, 0.8f, 0.4f, 0.6f};
                        p.sprite(s, {o, o + ey, o + ex + ey, o + ex}, tint);
                        x += wide;
                        rowH = std::max(rowH, size.y + size.x * std::sin(turn));
                    }
        }
    } hud;
    std::vector<Image> images;
    std::vector<size_t> sent;
    for (bool split : {true, false}) {
        GlScene gs;
        if (!gs.start(GetParam(), 1280, 720)) GTEST_SKIP() << gs.error;
        gs.plainSky({0.3f, 0.4f, 0.5f, 1}, {0.3f, 0.4f, 0.5f, 1});
        gs.camera({0, 0, 0}, {-60, 0, 0});
        gs.scene->system<RenderSystem>().addOverlay(&hud);
        auto* painter = dynamic_cast<gl::GlPainter2D*>(&gs.app->renderService().renderer().painter());
        ASSERT_NE(painter, nullptr);
        painter->setBoxSplitting(split);
        images.push_back(gs.frame());
        sent.push_back(painter->bytesSent());
        gs.scene->system<RenderSystem>().removeOverlay(&hud);
    }
    EXPECT_GT(sent[0], sent[1] * 3 / 2) << "the large straight boxes are drawn in pieces";
    int lit = 0, differ = 0;
    for (int y = 0; y < images[1].height; ++y)
        for (int x = 0; x < images[1].width; ++x) {
            const Rgb a = rgbAt(images[0], x, y), b = rgbAt(images[1], x, y);
            lit += b.r > 150 || b.g > 150 ? 1 : 0;
            differ += std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) > 1 ? 1 : 0;
        }
    EXPECT_GT(lit, 200000) << "the boxes are drawn";
    EXPECT_EQ(differ, 0);
}

// The built-in sprites' part of the atlas is kept in the data folder: a later run reads it and
// draws exactly the same, and a file that does not fit (damaged, cut short, made by something
// else, not a cache at all) is never used: the sprites are drawn again and the file rewritten.
TEST_P(Pixels, SpritesAreKeptForTheNextRunAndAnUnfitFileIsDrawnAgain) {
    const std::filesystem::path dir =
        std::filesystem::path(testing::TempDir()) /
        ("tv-sprites-" + std::to_string(getpid()) + (GetParam() ? "-es" : "-gl"));
    std::filesystem::remove_all(dir);
    const std::filesystem::path file = dir / "sprites.cache";
    struct Hud : OverlayDrawer {
        void drawOverlay(Painter2D& p) override {
            const Sprite shapes[] = {Sprite::Circle, Sprite::ArrowUp, Sprite::Check, Sprite::Wheel, Sprite::Pause};
            float x = 10;
            for (Sprite s : shapes) {
                p.sprite(s, {Vec2(x, 20), Vec2(x, 80), Vec2(x + 55, 80), Vec2(x + 55, 20)}, {1, 1, 1, 1});
                x += 60;
            }
        }
    } hud;
    struct Run {
        Image img;
        bool fromCache = false;
    };
    auto run = [&](bool& ok) {
        Run r;
        GlScene gs;
        ok = gs.start(GetParam());
        if (!ok) return r;
        gs.app->renderService().renderer().setCacheFolder(dir.string());
        gs.plainSky({0, 0, 0, 1}, {0, 0, 0, 1});
        gs.camera({0, 0, 0}, {-60, 0, 0});
        gs.scene->system<RenderSystem>().addOverlay(&hud);
        r.img = gs.frame();
        auto* painter = dynamic_cast<gl::GlPainter2D*>(&gs.app->renderService().renderer().painter());
        EXPECT_NE(painter, nullptr);
        if (painter) r.fromCache = painter->spritesFromCache();
        gs.scene->system<RenderSystem>().removeOverlay(&hud);
        return r;
    };
    bool ok = false;
    const Run first = run(ok);
    if (!ok) GTEST_SKIP() << "no GL context";
    EXPECT_FALSE(first.fromCache);
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto size = std::filesystem::file_size(file);
    const size_t texels = size_t(gl::GlPainter2D::kAtlasSize) * gl::GlPainter2D::kSpriteRows * gl::GlPainter2D::kCell;
    ASSERT_GT(size, texels);
    int lit = 0;
    for (int y = 0; y < first.img.height; ++y)
        for (int x = 0; x < 320; ++x) lit += rgbAt(first.img, x, y).r > 200 ? 1 : 0;
    EXPECT_GT(lit, 5 * 300) << "the sprites are drawn";

    const Run again = run(ok);
    EXPECT_TRUE(again.fromCache);
    EXPECT_EQ(again.img.rgba, first.img.rgba);

    const size_t header = size - texels;
    std::vector<char> good(size);
    {
        std::ifstream in(file, std::ios::binary);
        in.read(good.data(), std::streamsize(size));
    }
    struct Case {
        const char* what;
        std::function<void(std::vector<char>&)> spoil;
    } cases[] = {
        {"a texel changed", [&](std::vector<char>& b) { b[header + 5000] ^= 0x40; }},
        {"cut short", [&](std::vector<char>& b) { b.resize(b.size() - 100); }},
        {"a byte too many", [](std::vector<char>& b) { b.push_back(0); }},
        {"made by another build or driver", [&](std::vector<char>& b) { b[header - 24] ^= 1; }},
        {"not a cache", [](std::vector<char>& b) { b.assign({'h', 'e', 'l', 'l', 'o'}); }},
        {"empty", [](std::vector<char>& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<char> bytes = good;
        c.spoil(bytes);
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), std::streamsize(bytes.size()));
        }
        const Run spoilt = run(ok);
        EXPECT_FALSE(spoilt.fromCache);
        EXPECT_EQ(spoilt.img.rgba, first.img.rgba);
        EXPECT_EQ(std::filesystem::file_size(file), size) << "written again whole";
    }
    const Run mended = run(ok);
    EXPECT_TRUE(mended.fromCache);
    std::filesystem::remove_all(dir);
}
