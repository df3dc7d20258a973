#pragma once
// A terrain with a deformer, and a small tractor whose wheels carry wheel deformers, built in code.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GameTypes.h"
#include "implements/LB_Wheel_Deformer.h"
#include "implements/TerrainDeformer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"
#include "platform/setup/PlatformSetup.h"

namespace tv::test {

// Every write the terrain hears about.
struct WriteLog : TerrainListener {
    std::vector<TerrainRect> heights, alpha;
    void heightsChanged(const TerrainRect& r, bool) override { heights.push_back(r); }
    void alphamapsChanged(const TerrainRect& r) override { alpha.push_back(r); }
};

// Runs a callback in every frame's update, before the behaviours made after it.
struct UpdateHook : Behaviour {
    std::function<void()> fn;
    void update() override {
        if (fn) fn();
    }
};

struct WheelRig {
    GameObject* body = nullptr;
    Rigidbody* rb = nullptr;
    std::vector<WheelCollider*> wheels;
    std::vector<LB_Wheel_Deformer*> deformers;
};

class RutTest : public ::testing::Test {
public:
    Engine engine;
    Scene* scene = nullptr;
    Terrain* terrain = nullptr;
    TerrainDeformer* deformer = nullptr;
    WriteLog log;

    explicit RutTest(EngineDesc desc = {}) : engine(desc) {
        registerPlatformTypes(engine.types());
        registerGameTypes(engine.types());
        registerRenderAssets(engine.assets());
        scene = &engine.newScene("ruts");
    }
    ~RutTest() override {
        if (terrain) terrain->terrainData().removeListener(&log);
    }

    // The terrain of the worked example unless told otherwise: 200 x 50 x 200 m at the origin,
    // 513 height samples and 1024 alpha texels a side, four layers, the base half way up.
    Terrain* makeTerrain(Vec3 size = {200, 50, 200}, int res = 513, int alphaRes = 1024, int layers = 4,
                         Vec3 at = {0, 0, 0}, float base = 0.5f) {
        GameObject* o = scene->createObject("Terrain");
        o->transform().setPosition(at);
        terrain = o->addComponent<Terrain>();
        terrain->size = size;
        terrain->heightmapResolution = res;
        terrain->alphamapResolution = alphaRes;
        terrain->alphaLayers = layers;
        terrain->baseHeight = base;
        terrain->rebuild();
        o->addComponent<TerrainCollider>();
        deformer = static_cast<TerrainDeformer*>(o->addComponent(*engine.types().find("TerrainDeformer")));
        terrain->terrainData().addListener(&log);
        return terrain;
    }

    // A 2 t four-wheeled body standing on the terrain at (x, z), heading in degrees; each wheel has
    // a 1.2 m tyre 0.5 m wide (a scaled cylinder) and a wheel deformer.
    WheelRig rig(float x, float z, float heading = 0, float liftedBy = 0) {
        WheelRig r;
        const float groundY = terrain->worldHeight(x, z);
        r.body = scene->createObject("Tractor");
        r.body->setTag("Player");
        r.body->transform().setPosition({x, groundY + 0.6f + liftedBy, z});
        r.body->transform().setRotation(fromEuler(Vec3(0, heading, 0)));
        r.rb = r.body->addComponent<Rigidbody>();
        r.rb->mass = 2000;
        r.rb->sleepThreshold = 0;
        auto* box = r.body->addComponent<BoxCollider>();
        box->size = {1.6f, 0.6f, 3.0f};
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

    HeightBlock allHeights() const {
        HeightBlock b;
        const TerrainData& d = terrain->terrainData();
        d.getHeights(0, 0, d.heightmapResolution(), d.heightmapResolution(), b);
        return b;
    }
    AlphaBlock allAlpha() const {
        AlphaBlock b;
        const TerrainData& d = terrain->terrainData();
        d.getAlphamaps(0, 0, d.alphamapWidth(), d.alphamapHeight(), b);
        return b;
    }
    void frames(int n, double dt = 1.0 / 60.0) { engine.runFrames(n, dt); }
};

}  // namespace tv::test
