/*
 * Fills a scene with a procedural farm in one pass and hands back the objects a caller needs to
 * drive it. Terrain comes first, painted and then flattened along the roads, because nearly
 * everything after it is set down at the height Builder::ground reads. The mesh helpers merge
 * parts into one mesh, which goes into the engine's assets, and Builder::place turns meshes into
 * scene objects while keeping the triangle total. Trees, bushes and rocks draw from one random
 * generator, so a changed draw in one loop moves what follows. The overlay comes last and is owned
 * by the result.
 */
#include "DemoScene.h"

#include <cmath>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MeshData.h"
#include "platform/core/Scene.h"
#include "platform/physics/Terrain.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace tv {

namespace {

// Linear congruential generator whose state wraps modulo 2^32 through unsigned overflow. The same
// seed repeats the same sequence on every run.
struct Rng {
    uint32_t s;
    float next() {
        s = s * 1664525u + 1013904223u;
        // Drops the low 8 bits, the weakest in this kind of generator. The 24 bits left fit a
        // float exactly, so the result reaches 0 but stays below 1.
        return float(s >> 8) / float(1u << 24);
    }
    float range(float a, float b) { return a + (b - a) * next(); }
};

constexpr Color rgb(int r, int g, int b) { return {float(r) / 255.f, float(g) / 255.f, float(b) / 255.f, 1}; }

// Applied to a point from right to left: scale, then rotation, then translation. Scale therefore
// acts along the part's own axes and the offset is not scaled.
Mat4 trs(Vec3 t, Vec3 euler = Vec3(0), Vec3 s = Vec3(1)) {
    return glm::translate(Mat4(1.f), t) * glm::mat4_cast(fromEuler(euler)) * glm::scale(Mat4(1.f), s);
}

// Shared state of one build. `terrain` stays null until buildTerrain has returned, so ground() and
// whatever calls it, such as fenceRun, must come after that.
struct Builder {
    Engine& engine;
    Scene& scene;
    Terrain* terrain = nullptr;
    int triangles = 0;

    // The local shared pointer ends with this call, so the returned raw pointer is good only as
    // long as the engine's assets keep the mesh.
    Mesh* mesh(const std::string& name, MeshData data) {
        auto m = std::make_shared<Mesh>(std::move(data));
        Mesh* raw = m.get();
        engine.assets().add<Mesh>(name, m);
        return raw;
    }
    Mesh* primitive(const char* name) { return engine.assets().find<Mesh>(name); }
    Material* material(const char* name) { return engine.assets().find<Material>(name); }

    // With a parent, position and angles are relative to it; without one they are in world space.
    // Scale is local in both cases. The mesh must not be null, since its triangles are counted
    // here, while the material is only stored.
    GameObject* place(const char* name, Mesh* m, Material* mat, Vec3 pos, Vec3 euler = Vec3(0), Vec3 scale = Vec3(1),
                      GameObject* parent = nullptr) {
        GameObject* o = scene.createObject(name, parent);
        if (parent) {
            o->transform().setLocalPosition(pos);
            o->transform().setLocalEulerAngles(euler);
        } else {
            o->transform().setPosition(pos);
            o->transform().setEulerAngles(euler);
        }
        o->transform().setLocalScale(scale);
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = m;
        r->material = mat;
        // Counted per placement, not per mesh: 210 trees sharing two meshes add their triangles
        // 210 times.
        triangles += int(m->data().triangleCount());
        return o;
    }
    float ground(float x, float z) const { return terrain->worldHeight(x, z); }
};

// Fields, roads and a ring of hills; the alpha layers are grass, soil, worked soil, road.
Terrain* buildTerrain(Builder& b) {
    GameObject* o = b.scene.createObject("Terrain");
    o->setActive(false);  // fields first, then it wakes and makes its maps
    // Half of the 256 size puts the world origin at the middle of the terrain. The -6 matches
    // baseHeight times the vertical size, 0.2 * 30 = 6, which brings base level to about y = 0.
    o->transform().setPosition({-128, -6, -128});
    auto* t = o->addComponent<Terrain>();
    t->size = {256, 30, 256};
    t->heightmapResolution = 257;
    t->alphamapResolution = 256;
    t->alphaLayers = 4;
    t->baseHeight = 0.2f;
    t->edgeHillHeight = 0.35f;
    t->edgeHillWidth = 50;
    t->noiseHeight = 0.02f;
    t->noiseScale = 22;
    t->layerColors = {rgb(112, 160, 66), rgb(150, 112, 72), rgb(104, 70, 44), rgb(214, 192, 146)};
    o->setActive(true);

    TerrainData& d = t->terrainData();
    const int res = d.alphamapWidth();
    AlphaBlock a;
    a.resize(res, res, 4);
    // World coordinate of a texel's centre, hence the half: with 256 texels, index 0 gives -127.5
    // and index 255 gives 127.5.
    auto world = [&](int i) { return (float(i) + 0.5f) / float(res) * 256.f - 128.f; };
    for (int r = 0; r < res; ++r)
        for (int c = 0; c < res; ++c) {
            float x = world(c), z = world(r);
            // Layer weights add up to 1, starting as all grass. The steps below keep that sum.
            float w[4] = {1, 0, 0, 0};
            auto field = [](float v, float lo, float hi) { return v > lo && v < hi; };
            if (field(x, 10, 70) && field(z, -80, 20)) w[0] = 0, w[2] = 1;                  // ploughed field
            else if (field(x, -80, -20) && field(z, -70, -10)) w[0] = 0.2f, w[1] = 0.8f;    // bare soil
            // Distance to the nearer of two road centre lines, x = 0 and z = 40. Taking the
            // minimum makes the crossing come out without a case of its own.
            float road = std::min(std::fabs(x), std::fabs(z - 40.f));
            if (road < 3.5f) {
                // Full road up to 2.3 from the centre line, fading to none at 3.5. At 2.9, k is
                // 0.6 / 1.2 = 0.5, so the other layers are halved and road takes the other half.
                float k = std::min(1.f, (3.5f - road) / 1.2f);  // soft verge
                for (float& v : w) v *= 1 - k;
                w[3] = k;
            }
            for (int k = 0; k < 4; ++k) a.at(r, c, k) = w[k];
        }
    d.setAlphamaps(0, 0, a);

    // Roads run level: flatten the height map under them.
    const int hres = d.heightmapResolution();
    HeightBlock h;
    // The whole block is read, changed and written back, so samples away from the roads keep their
    // hills and noise.
    d.getHeights(0, 0, hres, hres, h);
    const Vec3 sc = d.heightmapScale();
    for (int r = 0; r < hres; ++r)
        for (int c = 0; c < hres; ++c) {
            // Height samples start right on the terrain's edge, so there is no half-texel shift as
            // in the paint loop.
            float x = float(c) * sc.x - 128.f, z = float(r) * sc.z - 128.f;
            float road = std::min(std::fabs(x), std::fabs(z - 40.f));
            // Wider than the painted 3.5, so the slope down to or up from the road lies outside
            // the paint. Beyond 100 the road is still painted but follows the natural height.
            if (road < 6.f && std::fabs(x) < 100 && std::fabs(z) < 100) {
                float k = std::clamp((6.f - road) / 3.f, 0.f, 1.f);
                // Blends towards 0.2, the same value as baseHeight. k is 1 within 3 of the centre
                // line, 0.5 at 4.5 and 0 at 6.
                h.at(r, c) = h.at(r, c) * (1 - k) + 0.2f * k;
            }
        }
    d.setHeights(0, 0, h);
    return t;
}

// Origin is at the foot of the trunk: a 2.2 tall cylinder centred at 1.1. Colours are put in with
// each part, which lets both kinds of tree share the white material.
MeshData treeMesh(bool conifer) {
    MeshData m;
    m.append(primitives::cylinder(0.22f, 2.2f, 7), trs({0, 1.1f, 0}), rgb(110, 76, 48));
    if (conifer) {
        m.append(primitives::cone(1.5f, 3.2f, 9), trs({0, 3.2f, 0}), rgb(56, 110, 52));
        m.append(primitives::cone(1.1f, 2.4f, 9), trs({0, 4.6f, 0}), rgb(64, 122, 56));
    } else {
        m.append(primitives::sphere(1.5f, 9, 6), trs({0, 3.4f, 0}, Vec3(0), {1, 0.85f, 1}), rgb(92, 150, 62));
    }
    return m;
}

// Merges posts and rails into one mesh in world coordinates, so the object that carries it must
// sit at the origin. The y of both ends is replaced by the ground height, and spacing must be
// above zero.
MeshData fenceRun(Vec3 from, Vec3 to, float spacing, const Builder& b) {
    MeshData m;
    Vec3 d = to - from;
    float len = glm::length(d);
    // Rounds down, then spreads the posts evenly over the full length. A run of 140 at spacing 3
    // gives 46 gaps of about 3.04 and 47 posts. The minimum of 1 keeps the divisions by n valid
    // for short runs.
    int n = std::max(1, int(len / spacing));
    // Turns the boxes' z axis, along which the rails are long, into the direction of the run. A
    // run along +z gives 0.
    float yaw = std::atan2(d.x, d.z) * kRad2Deg;
    MeshData post = primitives::box({0.16f, 1.2f, 0.16f});
    MeshData rail = primitives::box({0.06f, 0.12f, spacing});
    for (int i = 0; i <= n; ++i) {
        Vec3 p = from + d * (float(i) / float(n));
        p.y = b.ground(p.x, p.z);
        m.append(post, trs(p + Vec3(0, 0.6f, 0), {0, yaw, 0}), rgb(150, 112, 72));
        // There is one rail section fewer than posts. Each is centred between two posts at the
        // ground height there and stays level. At a 3.04 pitch, a 3 long rail ends about 0.02
        // short of the post's centre, still inside its 0.16 width.
        if (i < n) {
            Vec3 q = from + d * ((float(i) + 0.5f) / float(n));
            q.y = b.ground(q.x, q.z);
            for (float y : {0.45f, 0.95f}) m.append(rail, trs(q + Vec3(0, y, 0), {0, yaw, 0}), rgb(170, 130, 86));
        }
    }
    return m;
}

// The front faces +z and y = 0 is ground level. Wheels, headlamps and glass are not in this mesh;
// they are placed as separate children of the tractor.
MeshData tractorBody() {
    MeshData m;
    Color paint = rgb(200, 44, 34), dark = rgb(40, 40, 42), metal = rgb(150, 154, 160);
    m.append(primitives::box({1.1f, 0.9f, 2.4f}), trs({0, 1.25f, 0.7f}), paint);        // bonnet
    m.append(primitives::box({1.5f, 0.5f, 1.6f}), trs({0, 0.95f, -0.9f}), paint);       // body
    m.append(primitives::box({1.6f, 0.12f, 1.5f}), trs({0, 2.75f, -0.9f}), paint);      // cab roof
    for (float x : {-0.72f, 0.72f})
        for (float z : {-0.2f, -1.6f}) m.append(primitives::box({0.08f, 1.5f, 0.08f}), trs({x, 2.0f, z}), dark);
    m.append(primitives::box({0.5f, 0.5f, 0.5f}), trs({0, 1.5f, -1.2f}), dark);         // seat
    m.append(primitives::cylinder(0.07f, 1.1f, 8), trs({0.35f, 2.1f, 1.3f}), metal);   // exhaust
    m.append(primitives::box({1.9f, 0.08f, 1.0f}), trs({0, 1.95f, -1.1f}), paint);      // mudguards
    m.append(primitives::box({0.9f, 0.5f, 0.3f}), trs({0, 0.9f, 2.05f}), dark);         // front weight
    return m;
}

// The drive panel at its 1280 x 720 reference, scaled to the screen: about forty widgets.
class DemoHud : public OverlayDrawer {
public:
    int overlayOrder() const override { return 0; }
    void drawOverlay(Painter2D& p) override {
        Vec2 screen = p.screenSize();
        float s = screen.y / 720.f;
        // Scale follows height alone and this centres the 1280 wide layout. At 2560 x 1080, s is
        // 1.5 and the offset is (2560 - 1920) / 2 = 320. On screens narrower than 16:9 it turns
        // negative and the sides run off.
        float xOff = (screen.x - 1280.f * s) * 0.5f;
        auto rect = [&](float x, float y, float w, float h) {
            Vec2 a(xOff + x * s, y * s), b(xOff + (x + w) * s, (y + h) * s);
            return std::array<Vec2, 4>{Vec2(a.x, a.y), Vec2(a.x, b.y), Vec2(b.x, b.y), Vec2(b.x, a.y)};
        };
        const Color panel{0.08f, 0.09f, 0.1f, 0.45f}, ink{1, 1, 1, 0.95f}, lit{1.f, 0.8f, 0.2f, 1};
        auto button = [&](float x, float y, float w, float h, Sprite icon, Color tint) {
            p.sprite(Sprite::RoundedRect, rect(x, y, w, h), panel);
            // The margin comes from the shorter side, so it is equal all round. A 130 square gets
            // 28.6 and an icon of 72.8; a long pedal keeps a long icon.
            float m = std::min(w, h) * 0.22f;
            p.sprite(icon, rect(x + m, y + m, w - 2 * m, h - 2 * m), tint);
        };
        auto label = [&](const char* t, float x, float y, float size, Color c) { p.text(t, Vec2(xOff + x * s, y * s), size * s, c); };

        button(40, 60, 130, 130, Sprite::ArrowLeft, ink);
        button(190, 60, 130, 130, Sprite::ArrowRight, ink);
        button(110, 220, 110, 110, Sprite::Trumpet, ink);
        button(1140, 50, 110, 230, Sprite::Pedal, ink);
        button(1010, 50, 110, 150, Sprite::Pedal, ink);
        button(890, 50, 100, 70, Sprite::None, ink);
        label("L", 928, 72, 32, ink);
        button(890, 130, 100, 70, Sprite::None, ink);
        label("R", 928, 152, 32, ink);
        button(1010, 220, 110, 110, Sprite::ArrowUp, ink);
        const char* gears[] = {"1", "2", "3", "4"};
        for (int i = 0; i < 4; ++i) {
            float x = 870 + float(i) * 95;
            button(x, 360, 80, 80, Sprite::None, ink);
            label(gears[i], x + 30, 388, 34, i == 1 ? lit : ink);
        }
        p.sprite(Sprite::Circle, rect(985, 450, 18, 18), lit);
        p.sprite(Sprite::RoundedRect, rect(1200, 320, 24, 220), panel);
        p.sprite(Sprite::Circle, rect(1190, 400, 44, 44), ink);
        button(360, 630, 80, 70, Sprite::Lamp, lit);
        button(450, 630, 80, 70, Sprite::Lamp, ink);
        button(540, 630, 80, 70, Sprite::Lamp, ink);
        button(640, 630, 80, 70, Sprite::Camera, ink);
        button(1170, 630, 80, 70, Sprite::None, ink);
        // Two bars 10 wide with a gap of 8 span 1196 to 1224, centred on the button drawn just
        // before, whose middle is 1210.
        p.sprite(Sprite::Rect, rect(1196, 645, 10, 40), ink);
        p.sprite(Sprite::Rect, rect(1214, 645, 10, 40), ink);
        p.sprite(Sprite::Wheel, rect(40, 420, 120, 120), ink);
        p.sprite(Sprite::Knob, rect(790, 360, 60, 80), ink);
        p.sprite(Sprite::Check, rect(290, 570, 50, 50), {0.4f, 0.9f, 0.3f, 1});
        label("12 km/h", 560, 30, 40, ink);
        // The escapes are the UTF-8 bytes of a long dash. Keep a space after the last one: a hex
        // escape takes in every hex digit that follows, and the F of the next word is one.
        label("Level 1  \xe2\x80\x94  First haul", 40, 670, 28, ink);
    }
};

}  // namespace

DemoScene buildDemoScene(Engine& engine, Scene& scene) {
    Builder b{engine, scene};
    DemoScene out;

    auto* env = scene.createObject("Environment")->addComponent<Environment>();
    env->skyTop = rgb(104, 160, 226);
    env->skyHorizon = rgb(232, 238, 244);
    env->fogColor = rgb(218, 228, 236);
    env->fogStart = 70;
    env->fogEnd = 330;

    GameObject* sunObj = scene.createObject("Sun");
    sunObj->transform().setEulerAngles({42, -35, 0});
    auto* sun = sunObj->addComponent<Light>();
    sun->type = Light::Type::Directional;
    sun->color = rgb(255, 240, 214);
    sun->intensity = 0.95f;

    // Has to come before the first ground() call. The roads are already flattened on return, so
    // objects are set on the final heights.
    b.terrain = buildTerrain(b);

    Material* white = b.material("#ffffff");
    Rng rng{12345};

    // Trees in belts along the edges and clumps between the fields.
    Mesh* conifer = b.mesh("demo.conifer", treeMesh(true));
    Mesh* broadleaf = b.mesh("demo.broadleaf", treeMesh(false));
    int placed = 0;
    // Rejected spots are not counted, so the loop runs until exactly 210 trees stand. New
    // exclusion zones must leave enough room for it to finish.
    while (placed < 210) {
        float x = rng.range(-120, 120), z = rng.range(-120, 120);
        bool onRoad = std::fabs(x) < 7 || std::fabs(z - 40) < 7;
        // Both painted fields, widened by 4 on each side to keep the crowns off the crops.
        bool inField = (x > 6 && x < 74 && z > -84 && z < 24) || (x > -84 && x < -16 && z > -74 && z < -6);
        if (onRoad || inField) continue;
        float edge = 128 - std::max(std::fabs(x), std::fabs(z));
        // More than 45 from the edge means both coordinates are within 83 of the centre; there
        // about 60% of the spots are dropped. The random number is drawn only for such spots.
        if (edge > 45 && rng.next() < 0.6f) continue;  // thinner in the middle
        float sc = rng.range(0.8f, 1.35f);
        // Sunk by 0.1 so the foot of the trunk does not show a gap on sloping ground.
        b.place("Tree", rng.next() < 0.5f ? conifer : broadleaf, white, {x, b.ground(x, z) - 0.1f, z},
                {0, rng.range(0, 360), 0}, Vec3(sc));
        ++placed;
    }
    Mesh* bush = b.primitive("sphere:8");
    Material* leaves = b.material("Leaves");
    for (int i = 0; i < 60; ++i) {
        float x = rng.range(8, 20) * (rng.next() < 0.5f ? -1.f : 1.f), z = rng.range(-110, 110);
        // A skipped spot is not tried again, so 60 is an upper limit. The rocks further down work
        // the same way.
        if (std::fabs(z - 40) < 8) continue;
        float s = rng.range(1.0f, 2.2f);
        b.place("Bush", bush, leaves, {x, b.ground(x, z) + s * 0.25f, z}, Vec3(0), {s, s * 0.7f, s});
    }

    // Fences along the farm road, as one merged mesh per side.
    Material* plain = b.material("#ffffff");
    // At 5 from the centre line the fences clear the painted road, which ends at 3.5, and they
    // stop at z = 30, before the crossing road at z = 40.
    for (float side : {-5.f, 5.f}) {
        MeshData run = fenceRun({side, 0, -110}, {side, 0, 30}, 3.f, b);
        b.place("Fence", b.mesh(side < 0 ? "demo.fenceL" : "demo.fenceR", std::move(run)), plain, {0, 0, 0});
    }

    // Barn, silo, bales and rocks.
    float barnY = b.ground(-30, 60);
    GameObject* barn = b.place("Barn", b.primitive("box"), b.material("BarnRed"), {-30, barnY + 3, 60}, {0, 0, 0},
                               {14, 6, 10});
    (void)barn;
    Mesh* wedge = b.primitive("wedge");
    Material* roof = b.material("Roof");
    // Two wedges, the second turned by 180 degrees, meet at the ridge at z = 60, overlapping by
    // 0.2. Centred at 7.2 and 2.4 high, they rest on the 6 high walls and overhang them by 0.3.
    b.place("RoofA", wedge, roof, {-30, barnY + 7.2f, 57.4f}, {0, 0, 0}, {14.6f, 2.4f, 5.4f});
    b.place("RoofB", wedge, roof, {-30, barnY + 7.2f, 62.6f}, {0, 180, 0}, {14.6f, 2.4f, 5.4f});
    b.place("Door", b.primitive("box"), b.material("Wood"), {-30, barnY + 2, 54.9f}, {0, 0, 0}, {4, 4, 0.2f});
    b.place("Silo", b.primitive("cylinder:20"), b.material("Metal"), {-16, b.ground(-16, 66) + 7, 66}, {0, 0, 0},
            {6, 14, 6});
    // Centred on the top of the 14 high silo, so the upper half shows as a dome.
    b.place("SiloCap", b.primitive("sphere:20"), b.material("Metal"), {-16, b.ground(-16, 66) + 14, 66}, {0, 0, 0},
            {6, 4, 6});
    Mesh* bale = b.primitive("cylinder:16");
    Material* hay = b.material("Hay");
    for (int i = 0; i < 24; ++i) {
        // Six columns by four rows; the row relies on integer division. For i = 7, column 1 and
        // row 1 give x = -46.8 and z = 50.4.
        float x = -50 + float(i % 6) * 3.2f, z = 48 + float(i / 6) * 2.4f;
        // Rolled by 90 degrees to lie on its side, so the y scale of 1.3 becomes its length along
        // x and the lift of 0.75 is its radius.
        b.place("Bale", bale, hay, {x, b.ground(x, z) + 0.75f, z}, {0, 0, 90}, {1.5f, 1.3f, 1.5f});
    }
    Mesh* rock = b.primitive("sphere:7");
    Material* stone = b.material("Stone");
    for (int i = 0; i < 24; ++i) {
        float x = rng.range(-100, 100), z = rng.range(-100, 100);
        if (std::fabs(x) < 8 || std::fabs(z - 40) < 8) continue;
        float s = rng.range(0.8f, 2.0f);
        b.place("Rock", rock, stone, {x, b.ground(x, z), z}, {rng.range(0, 40), rng.range(0, 360), 0},
                {s * 1.3f, s * 0.7f, s});
    }

    // Lamp posts along the road.
    Mesh* pole = b.primitive("cylinder:8");
    Mesh* box = b.primitive("box");
    Material* lampGlass = b.material("Lamp");
    Material* metal = b.material("Metal");
    for (int i = 0; i < 6; ++i) {
        float z = -60 + float(i) * 22;
        // Alternates sides, 4.2 from the centre line: outside the paint and inside the fences.
        float x = (i % 2) ? 4.2f : -4.2f;
        float y = b.ground(x, z);
        b.place("Pole", pole, metal, {x, y + 2.5f, z}, Vec3(0), {0.18f, 5, 0.18f});
        b.place("LampHead", box, lampGlass, {x, y + 5.0f, z}, Vec3(0), {0.6f, 0.2f, 0.4f});
        GameObject* lo = scene.createObject("Lamp");
        // Slightly under the lamp head, whose lower face is at 5.0 - 0.1 = 4.9.
        lo->transform().setPosition({x, y + 4.6f, z});
        auto* l = lo->addComponent<Light>();
        l->type = Light::Type::Point;
        l->color = rgb(255, 214, 160);
        l->intensity = 1.2f;
        l->range = 12;
    }

    // The tractor on the road, with headlights.
    float ty = b.ground(0, -20);
    // An empty, unscaled parent, so the children's offsets are in world units and moving this one
    // object moves the whole tractor, lights included.
    GameObject* tractor = scene.createObject("Tractor");
    tractor->setTag("Player");
    tractor->transform().setPosition({0, ty, -20});
    Mesh* body = b.mesh("demo.tractor", tractorBody());
    b.place("Body", body, white, {0, 0, 0}, Vec3(0), Vec3(1), tractor);
    Mesh* wheel = b.primitive("cylinder:20");
    Material* rubber = b.material("Rubber");
    for (float x : {-0.95f, 0.95f}) {
        // Centre height is half the diameter, 0.8 for 1.6 and 0.45 for 0.9, so both wheel sizes
        // touch the ground at the parent's y = 0.
        b.place("RearWheel", wheel, rubber, {x, 0.8f, -0.9f}, {0, 0, 90}, {1.6f, 0.45f, 1.6f}, tractor);
        b.place("FrontWheel", wheel, rubber, {x * 0.85f, 0.45f, 1.5f}, {0, 0, 90}, {0.9f, 0.3f, 0.9f}, tractor);
        b.place("Headlamp", box, lampGlass, {x * 0.4f, 1.45f, 1.92f}, Vec3(0), {0.22f, 0.16f, 0.05f}, tractor);
        GameObject* ho = scene.createObject("Headlight", tractor);
        // Ahead of the lamp box, which ends at z = 1.945, and pitched to shine down on the road.
        ho->transform().setLocalPosition({x * 0.4f, 1.45f, 2.0f});
        ho->transform().setLocalEulerAngles({12, 0, 0});
        auto* hl = ho->addComponent<Light>();
        hl->type = Light::Type::Spot;
        hl->color = rgb(255, 244, 220);
        hl->intensity = 1.5f;
        hl->range = 22;
        hl->spotAngle = 55;
    }
    b.place("Glass", box, b.material("Glass"), {0, 2.0f, -0.2f}, Vec3(0), {1.4f, 1.2f, 0.05f}, tractor);
    out.tractor = tractor;

    // The goal: a see-through glowing pillar.
    b.place("Goal", b.primitive("cylinder:24"), b.material("Marker"), {0, b.ground(0, 70) + 4, 70}, Vec3(0),
            {6, 8, 6});

    GameObject* cam = scene.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setPosition({-3.5f, ty + 4.2f, -30});
    cam->transform().setEulerAngles({12, 12, 0});
    auto* c = cam->addComponent<Camera>();
    c->fieldOfView = 55;
    // The terrain's diagonal is about 362, so it fits inside the far plane from one corner to the
    // other.
    c->farClipPlane = 600;
    out.camera = cam;

    out.hud = std::make_unique<DemoHud>();
    // The render system gets a plain pointer while the result keeps ownership, so the returned
    // DemoScene must live as long as the overlay is drawn. Moving the result is fine, as the
    // object's address does not change.
    scene.system<RenderSystem>().addOverlay(out.hud.get());
    out.triangles = b.triangles;
    return out;
}

}  // namespace tv
