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

    explicit RutTest(EngineDesc desc = {});
    ~RutTest() override;

    // The terrain of the worked example unless told otherwise: 200 x 50 x 200 m at the origin,
    // 513 height samples and 1024 alpha texels a side, four layers, the base half way up.
    Terrain* makeTerrain(Vec3 size = {200, 50, 200}, int res = 513, int alphaRes = 1024, int layers = 4,
                         Vec3 at = {0, 0, 0}, float base = 0.5f);

    // A 2 t four-wheeled body standing on the terrain at (x, z), heading in degrees; each wheel has
    // a 1.2 m tyre 0.5 m wide (a scaled cylinder) and a wheel deformer.
    WheelRig rig(float x, float z, float heading = 0, float liftedBy = 0);

    HeightBlock allHeights() const;
    AlphaBlock allAlpha() const;
    void frames(int n, double dt = 1.0 / 60.0) { engine.runFrames(n, dt); }
};

}  // namespace tv::test
