/*
 * Builds the ground and the vehicle that the rut tests drive. The constructor registers the types
 * and opens an empty scene, makeTerrain lays a terrain with its deformer, and rig then stands a
 * four-wheeled body on it, so makeTerrain has to come first. Writes to the terrain data are
 * reported to the shared log, while allHeights and allAlpha read the full grids for comparison.
 */
#include "RutFixture.h"

namespace tv::test {

RutTest::RutTest(EngineDesc desc) : engine(desc) {
    registerPlatformTypes(engine.types());
    registerGameTypes(engine.types());
    registerRenderAssets(engine.assets());
    scene = &engine.newScene("ruts");
}
RutTest::~RutTest() {
    // The log is declared after the engine and so is destroyed before it; unhooking it here keeps
    // the terrain data from holding a dead listener.
    if (terrain) terrain->terrainData().removeListener(&log);
}

Terrain* RutTest::makeTerrain(Vec3 size, int res, int alphaRes, int layers, Vec3 at, float base) {
    GameObject* o = scene->createObject("Terrain");
    o->transform().setPosition(at);
    terrain = o->addComponent<Terrain>();
    terrain->size = size;
    terrain->heightmapResolution = res;
    terrain->alphamapResolution = alphaRes;
    terrain->alphaLayers = layers;
    terrain->baseHeight = base;
    // Rebuilt only after the sizes, resolutions and base height are set, so that the data is made
    // from them.
    terrain->rebuild();
    o->addComponent<TerrainCollider>();
    deformer = static_cast<TerrainDeformer*>(o->addComponent(*engine.types().find("TerrainDeformer")));
    // Listening starts last, so the log does not record the writes of the setup itself.
    terrain->terrainData().addListener(&log);
    return terrain;
}

WheelRig RutTest::rig(float x, float z, float heading, float liftedBy) {
    WheelRig r;
    const float groundY = terrain->worldHeight(x, z);
    r.body = scene->createObject("Tractor");
    r.body->setTag("Player");
    // The 0.6 equals the wheel radius: on ground at 25 m the wheel centres sit at 25.6 m and the
    // tyres just touch, unless liftedBy raises them.
    r.body->transform().setPosition({x, groundY + 0.6f + liftedBy, z});
    r.body->transform().setRotation(fromEuler(Vec3(0, heading, 0)));
    r.rb = r.body->addComponent<Rigidbody>();
    r.rb->mass = 2000;
    // A zero threshold keeps a standing rig from falling asleep.
    r.rb->sleepThreshold = 0;
    auto* box = r.body->addComponent<BoxCollider>();
    box->size = {1.6f, 0.6f, 3.0f};
    // The box's underside is 0.3 m above the body's origin, so 0.9 m above flat ground, and the
    // wheels alone carry the rig.
    box->center = {0, 0.6f, 0};
    const Vec3 spots[] = {{-0.9f, 0, 1.3f}, {0.9f, 0, 1.3f}, {-0.9f, 0, -1.2f}, {0.9f, 0, -1.2f}};
    const char* names[] = {"FLWC", "FRWC", "BLWC", "BRWC"};
    for (int i = 0; i < 4; ++i) {
        GameObject* w = scene->createObject(names[i], r.body);
        w->transform().setLocalPosition(spots[i]);
        auto* wc = w->addComponent<WheelCollider>();
        wc->radius = 0.6f;
        GameObject* tyre = scene->createObject("Tyre", w);
        // A cylinder stands along y; lying on its side its axis is the axle (x).
        tyre->transform().setLocalRotation(fromEuler(Vec3(0, 0, 90)));
        // Scale applies before the rotation, so y becomes the width along the axle, and 1.2 is
        // twice the wheel radius.
        tyre->transform().setLocalScale({1.2f, 0.5f, 1.2f});
        auto* mr = tyre->addComponent<MeshRenderer>();
        mr->mesh = engine.assets().find<Mesh>("cylinder:12");
        auto* wd = static_cast<LB_Wheel_Deformer*>(w->addComponent(*engine.types().find("LB_Wheel_Deformer")));
        wd->WheelMesh = mr;
        r.wheels.push_back(wc);
        r.deformers.push_back(wd);
    }
    return r;
}

HeightBlock RutTest::allHeights() const {
    HeightBlock b;
    const TerrainData& d = terrain->terrainData();
    d.getHeights(0, 0, d.heightmapResolution(), d.heightmapResolution(), b);
    return b;
}
AlphaBlock RutTest::allAlpha() const {
    AlphaBlock b;
    const TerrainData& d = terrain->terrainData();
    d.getAlphamaps(0, 0, d.alphamapWidth(), d.alphamapHeight(), b);
    return b;
}

}  // namespace tv::test
