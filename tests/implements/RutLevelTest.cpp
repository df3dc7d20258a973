// The levels' own ground takes ruts where it is soft: the real scenes, driven by the throttle axis.
#include <gtest/gtest.h>

#include <cmath>

#include "GameTypes.h"
#include "implements/LB_Wheel_Deformer.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/WheelCollider.h"
#include "platform/scene_io/ContentSource.h"
#include "platform/scene_io/SceneFileLoader.h"
#include "platform/setup/PlatformSetup.h"

using namespace tv;

namespace {

// A level and whether its ground is soft enough to take ruts.
struct LevelCase {
    const char* scene;
    bool ruts;
};

class RutLevelTest : public testing::TestWithParam<LevelCase> {};

}  // namespace

// Loads a level, drives it under full throttle for six seconds, notes where one wheel touched the
// ground, and then looks up the heights and paint at those points.
TEST_P(RutLevelTest, DrivingPressesAndPaintsRutsOnlyOnSoftGround) {
    Engine engine;
    registerPlatformTypes(engine.types());
    registerGameTypes(engine.types());
    registerPlatformAssets(engine);
    registerGameAssets(engine);
    DirectoryContent content(TV_CONTENT_DIR);
    SceneFileLoader loader(engine, content);
    std::vector<LoadError> errors;
    const std::string name = GetParam().scene;
    std::string file = "scenes/" + name + ".json";
    // The file names are lower case: "Rotavator1" is loaded from "scenes/rotavator1.json". The
    // cast matters because tolower is undefined for negative char values.
    for (char& ch : file) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    auto loaded = loader.load(SceneEntry{-1, name, file}, errors);
    ASSERT_TRUE(loaded) << (errors.empty() ? "" : errors.front().text());
    // The engine takes over the loaded scene, so from here on only the returned reference may be
    // used.
    Scene& scene = engine.setScene(std::move(loaded));

    Terrain* terrain = scene.findPath("Ground")->getComponent<Terrain>();
    ASSERT_NE(terrain, nullptr);
    // The authored map is the yardstick for pressed ground below, so without it there is nothing
    // to compare with.
    ASSERT_NE(terrain->heightmap, nullptr) << "the level stands on authored ground";
    auto* wheel = scene.findPath("Kit/Tractor/Wheels/BLWC")->getComponent<WheelCollider>();
    ASSERT_NE(wheel, nullptr);

    engine.runFrames(30, 1.0 / 50.0);  // settle
    Input::of(engine).setAxis("Vertical", 1.f);
    std::vector<Vec3> track;
    for (int i = 0; i < 300; ++i) {
        engine.runFrames(1, 1.0 / 50.0);
        WheelHit hit;
        // Skips the first frames of pulling away, then samples every tenth: i = 60 to 290 gives at
        // most 24 points, fewer if the wheel is off the ground.
        if (i > 50 && i % 10 == 0 && wheel->getGroundHit(hit)) track.push_back(hit.point);
    }
    // Guards the counts below: with an empty track the hard-ground case would pass without having
    // tested anything.
    ASSERT_GT(track.size(), 10u);
    const Vec3 o = terrain->origin();
    const TerrainData& d = terrain->terrainData();
    const int res = d.heightmapResolution();
    // Height samples sit on the cell corners, so there is one cell fewer than samples: 513 samples
    // over 200 m are 0.390625 m apart, and a point 50 m in is sample 128.
    const float cell = d.size().x / float(res - 1);
    int pressed = 0, painted = 0;
    for (const Vec3& p : track) {
        // The nearest sample to where the tyre rolled, against the authored map.
        const int col = int(std::lround((p.x - o.x) / cell)), row = int(std::lround((p.z - o.z) / cell));
        const float authored = terrain->heightmap->height(col, row);
        // Adds one when the ground lies below the authored height by more than a small tolerance,
        // which keeps rounding from counting as a rut.
        pressed += d.height(col, row) < authored - 1e-4f;
        const int ar = d.alphamapWidth();
        // Texels divide the side into equal parts, so this scales by the full count and truncates:
        // with 1024 texels over 200 m, 50 m in is texel 256.
        const int tu = int((p.x - o.x) / d.size().x * float(ar)), tv = int((p.z - o.z) / d.size().z * float(ar));
        // Weights are stored texel by texel with the layers side by side, and layer 2 is read.
        // With 1024 texels and 4 layers, tu = 3 and tv = 1 give (1024 + 3) * 4 + 2 = 4110.
        painted += d.alphamapArray()[(size_t(tv) * size_t(ar) + size_t(tu)) * size_t(d.alphamapLayers()) + 2] > 0.99f;
    }
    if (GetParam().ruts) {
        // Most points of the track are pressed and painted with worked soil.
        EXPECT_GT(pressed * 2, int(track.size())) << pressed << " of " << track.size();
        EXPECT_GT(painted * 2, int(track.size())) << painted << " of " << track.size();
    } else {
        // Hard ground allows no exceptions: a single pressed or painted point fails.
        EXPECT_EQ(pressed, 0);
        EXPECT_EQ(painted, 0);
    }
}

// Trolley1 is the one hard level here, so it is the row that catches ruts appearing where they
// must not.
INSTANTIATE_TEST_SUITE_P(Levels, RutLevelTest,
                         testing::Values(LevelCase{"Rotavator1", true}, LevelCase{"Cultivator4", true},
                                         LevelCase{"Trolley8", true}, LevelCase{"Trolley1", false}),
                         [](const testing::TestParamInfo<LevelCase>& i) { return std::string(i.param.scene); });
