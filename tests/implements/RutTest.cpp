// Wheel ruts: the crater and paint arithmetic on a fixture terrain, the wheel's sampling, and the
// development build's restore at quit.
#include <cmath>

#include "RutFixture.h"

using namespace tv;
using namespace tv::test;

namespace {

// Height samples and alpha texels that differ between two copies of the maps.
int changedHeights(const HeightBlock& a, const HeightBlock& b) {
    int n = 0;
    for (size_t i = 0; i < a.values.size(); ++i) n += a.values[i] != b.values[i];
    return n;
}
int changedTexels(const AlphaBlock& a, const AlphaBlock& b) {
    int n = 0;
    const size_t layers = size_t(a.layers);
    for (size_t t = 0; t < a.values.size(); t += layers) {
        bool differs = false;
        for (size_t k = 0; k < layers; ++k) differs |= a.values[t + k] != b.values[t + k];
        n += differs;
    }
    return n;
}

}  // namespace

TEST_F(RutTest, WorkedExampleLowersNineCellsAndPaintsSixtyNineTexels) {
    makeTerrain();
    frames(1);
    const HeightBlock before = allHeights();
    const AlphaBlock alphaBefore = allAlpha();

    // 1.2 m wheel, 6 m/s, intensityDivide 10, contact at x 100.3, z 40.
    deformer->DestroyTerrain({100.3f, 25.f, 40.f}, 1.2f, 6.f / 10.f, true);

    ASSERT_EQ(log.heights.size(), 1u);
    EXPECT_EQ(log.heights[0], (TerrainRect{256, 101, 3, 3}));
    const HeightBlock after = allHeights();
    EXPECT_EQ(changedHeights(before, after), 9);
    const TerrainData& d = terrain->terrainData();
    for (int row = 101; row <= 103; ++row)
        for (int col = 256; col <= 258; ++col) EXPECT_NEAR(d.height(col, row), 0.5f - 0.0048f, 1e-6f) << col << "," << row;
    // 0.0048 of 50 m: 0.24 m deep.
    EXPECT_NEAR((0.5f - d.height(257, 102)) * 50.f, 0.24f, 1e-4f);

    ASSERT_EQ(log.alpha.size(), 1u);
    EXPECT_EQ(log.alpha[0], (TerrainRect{509, 200, 9, 9}));
    const AlphaBlock alphaAfter = allAlpha();
    EXPECT_EQ(changedTexels(alphaBefore, alphaAfter), 69);
    // The block's centre is painted with layer 1 alone; its corner lies outside the disc.
    AlphaBlock block;
    d.getAlphamaps(509, 200, 9, 9, block);
    const float centre[] = {block.at(4, 4, 0), block.at(4, 4, 1), block.at(4, 4, 2), block.at(4, 4, 3)};
    EXPECT_EQ(std::vector<float>(centre, centre + 4), (std::vector<float>{0, 1, 0, 0}));
    EXPECT_EQ(block.at(0, 0, 0), 1.f);
    EXPECT_EQ(block.at(0, 0, 1), 0.f);
}

TEST_F(RutTest, PaintingIsLeftOutUnlessAsked) {
    makeTerrain();
    frames(1);
    deformer->DestroyTerrain({100.3f, 25.f, 40.f}, 1.2f, 0.6f, false);
    EXPECT_EQ(log.heights.size(), 1u);
    EXPECT_TRUE(log.alpha.empty());
}

// One metre per sample and per texel: a 2 m crater is a 2 x 2 block whose centre sample (1, 1)
// lies at distance 0, the two beside it exactly at the 1 m radius and the corner beyond it.
TEST_F(RutTest, CellsExactlyAtTheRadiusKeepTheirHeightAndPaint) {
    makeTerrain({64, 10, 64}, 64, 64, 4);
    frames(1);
    const HeightBlock before = allHeights();
    const AlphaBlock alphaBefore = allAlpha();
    deformer->DeformTerrain({20.5f, 0, 30.5f}, 2.f, 3.f);
    // Origin (19, 29): sample (20, 30) is the centre, (19, 30) and (20, 29) lie exactly 1 m from it.
    EXPECT_EQ(changedHeights(before, allHeights()), 1);
    EXPECT_LT(terrain->terrainData().height(20, 30), 0.5f);
    for (auto [c, r] : {std::pair{19, 30}, {20, 29}, {19, 29}}) EXPECT_EQ(terrain->terrainData().height(c, r), 0.5f);

    deformer->TextureDeformation({20.5f, 0, 30.5f}, 2.f);
    EXPECT_EQ(changedTexels(alphaBefore, allAlpha()), 1);
}

struct CraterCase {
    const char* name;
    Vec3 pos;
    float size;
    bool paint;
    int heightsChanged;  // samples lowered
    int texelsChanged;
};

class RutEdgeTest : public RutTest, public testing::WithParamInterface<CraterCase> {};

TEST_P(RutEdgeTest, CratersAtTheEdgesAndBelowOneSample) {
    const CraterCase& c = GetParam();
    makeTerrain();
    frames(1);
    const HeightBlock before = allHeights();
    const AlphaBlock alphaBefore = allAlpha();
    deformer->DestroyTerrain(c.pos, c.size, 0.6f, c.paint);
    EXPECT_EQ(changedHeights(before, allHeights()), c.heightsChanged);
    EXPECT_EQ(changedTexels(alphaBefore, allAlpha()), c.texelsChanged);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RutEdgeTest,
    testing::Values(
        // 0.38 m x 2.565 samples per metre is below one sample: an empty block, nothing changes.
        CraterCase{"NarrowerThanOneSample", {100.3f, 0, 40.f}, 0.38f, false, 0, 0},
        // A wheel just off the terrain: the block would start left of column 0.
        CraterCase{"PastTheLowEdge", {-0.5f, 0, 40.f}, 1.2f, true, 0, 0},
        // Past the last sample row; the paint block still fits (1024 texels run to 200 m too).
        CraterCase{"PastTheHighEdgeHeights", {100.3f, 0, 199.9f}, 1.2f, false, 0, 0},
        // The heights fit (rows 510-512) but the paint block does not (texels 1016-1024): the
        // pressed heights stay pressed and nothing is painted.
        CraterCase{"PaintPastTheEdgeKeepsThePress", {100.3f, 0, 199.4f}, 1.2f, true, 9, 0},
        // A position that is no number changes nothing.
        CraterCase{"NotANumber", {std::nanf(""), 0, 40.f}, 1.2f, true, 0, 0},
        // A negative size is no crater.
        CraterCase{"NegativeSize", {100.3f, 0, 40.f}, -1.2f, true, 0, 0}),
    [](const testing::TestParamInfo<CraterCase>& i) { return std::string(i.param.name); });

TEST_F(RutTest, RepeatedRequestsDeepenTheCraterDownToTheBase) {
    makeTerrain({200, 50, 200}, 513, 1024, 4, {0, 0, 0}, 0.01f);
    frames(1);
    const TerrainData& d = terrain->terrainData();
    deformer->DestroyTerrain({100.3f, 0, 40.f}, 1.2f, 0.6f, false);
    EXPECT_NEAR(d.height(257, 102), 0.01f - 0.0048f, 1e-6f);
    deformer->DestroyTerrain({100.3f, 0, 40.f}, 1.2f, 0.6f, false);
    EXPECT_NEAR(d.height(257, 102), 0.01f - 2 * 0.0048f, 1e-6f);
    // The third reaches past the base: clamped at 0, never below.
    deformer->DestroyTerrain({100.3f, 0, 40.f}, 1.2f, 0.6f, false);
    EXPECT_EQ(d.height(257, 102), 0.f);
    // Twice the intensity, twice the depth; 10 m/s with intensityDivide 10 presses size / 3 metres.
    makeTerrain();
    frames(1);
    const float base = terrain->terrainData().height(257, 102);
    deformer->DestroyTerrain({100.3f, 0, 40.f}, 1.2f, 1.0f, false);
    EXPECT_NEAR((base - terrain->terrainData().height(257, 102)) * 50.f, 0.4f, 1e-4f);
}

TEST_F(RutTest, ALayerPastTheLastClearsEveryLayer) {
    makeTerrain();
    for (int layer : {4, 9}) {
        deformer->terrainDeformationTextureNum = layer;
        frames(1);
        deformer->TextureDeformation({60.f, 0, 60.f}, 1.8f);
        AlphaBlock b;
        // 60 m is texel 307.2: the disc's centre texel.
        terrain->terrainData().getAlphamaps(307, 307, 1, 1, b);
        EXPECT_EQ(b.values, (std::vector<float>{0, 0, 0, 0})) << layer;
    }
}

// ---- the wheel ----------------------------------------------------------------------------

namespace {
// Holds a body at a set velocity in every update before the wheel deformers look at it.
UpdateHook* holdVelocity(Scene& scene, Rigidbody* rb, Vec3 v) {
    auto* hook = scene.createObject("Hold")->addComponent<UpdateHook>();
    hook->fn = [rb, v] { rb->setVelocity(v); };
    return hook;
}
}  // namespace

struct SpeedCase {
    const char* name;
    float speed;
    bool ruts;
};

class RutSpeedTest : public RutTest, public testing::WithParamInterface<SpeedCase> {};

TEST_P(RutSpeedTest, OnlyFasterThanHalfAMetreASecondMakesRuts) {
    makeTerrain();
    // The hook is made first, so it runs before the wheels' updates and they read its speed exactly.
    auto* hook = scene->createObject("HoldFirst")->addComponent<UpdateHook>();
    WheelRig r = rig(100, 60);
    frames(60);  // settle on the springs
    log.heights.clear();
    Rigidbody* rb = r.rb;
    const float v = GetParam().speed;
    hook->fn = [rb, v] { rb->setVelocity({0, 0, v}); };
    frames(60);
    EXPECT_EQ(!log.heights.empty(), GetParam().ruts) << log.heights.size() << " writes";
}

INSTANTIATE_TEST_SUITE_P(Cases, RutSpeedTest,
                         testing::Values(SpeedCase{"Standing", 0.f, false}, SpeedCase{"ExactlyHalf", 0.5f, false},
                                         SpeedCase{"JustAbove", 0.51f, true}, SpeedCase{"Backwards", -3.f, true}),
                         [](const testing::TestParamInfo<SpeedCase>& i) { return std::string(i.param.name); });

struct WidthCase {
    const char* name;
    float heading;
    int width;  // samples
};

class RutWidthTest : public RutTest, public testing::WithParamInterface<WidthCase> {};

// 2.565 samples per metre: the 0.5 m tread makes a 1-sample block, the 1.2 m diameter a 3-sample one.
TEST_P(RutWidthTest, RutWidthFollowsTheWheelBoxAlongWorldX) {
    const WidthCase& c = GetParam();
    makeTerrain();
    WheelRig r = rig(100, 60, c.heading);
    for (size_t i = 0; i < 3; ++i) r.deformers[i]->setEnabled(false);
    frames(30);
    log.heights.clear();
    holdVelocity(*scene, r.rb, fromEuler(Vec3(0, c.heading, 0)) * Vec3(0, 0, 3));
    frames(20);
    ASSERT_FALSE(log.heights.empty());
    for (const TerrainRect& w : log.heights) EXPECT_EQ(w.width, c.width);
}

INSTANTIATE_TEST_SUITE_P(Headings, RutWidthTest,
                         testing::Values(WidthCase{"AxleAlongX", 0, 1}, WidthCase{"QuarterTurn", 90, 3}),
                         [](const testing::TestParamInfo<WidthCase>& i) { return std::string(i.param.name); });

TEST_F(RutTest, AWheelInTheAirPressesNothing) {
    makeTerrain();
    WheelRig r = rig(100, 60, 0, 5.f);
    r.rb->useGravity = false;
    UpdateHook* hold = holdVelocity(*scene, r.rb, {0, 0, 4});
    frames(60);
    EXPECT_TRUE(log.heights.empty()) << log.heights.size() << " writes while airborne";
    // Set it down on its wheels and the ruts begin.
    const Vec3 p = r.rb->position();
    r.rb->setPosition({p.x, terrain->worldHeight(p.x, p.z) + 0.6f, p.z});
    r.rb->useGravity = true;
    hold->fn = [rb = r.rb] { rb->setVelocity({0, rb->velocity().y, 4}); };
    frames(60);
    EXPECT_FALSE(log.heights.empty());
}

TEST_F(RutTest, EachWheelSendsAtMostOneRequestPerDelay) {
    makeTerrain();
    WheelRig r = rig(100, 40);
    for (size_t i = 1; i < 4; ++i) r.deformers[i]->setEnabled(false);
    r.deformers[0]->updateDelay = 0.25f;
    frames(30);
    std::vector<double> at;
    struct Stamp : TerrainListener {
        Engine* e;
        std::vector<double>* out;
        void heightsChanged(const TerrainRect&, bool) override { out->push_back(e->time().time); }
    } stamp;
    stamp.e = &engine;
    stamp.out = &at;
    terrain->terrainData().addListener(&stamp);
    holdVelocity(*scene, r.rb, {0, 0, 3});
    // The same at two frame rates: the cadence is game time, not frames.
    frames(120, 1.0 / 60.0);
    frames(240, 1.0 / 120.0);
    terrain->terrainData().removeListener(&stamp);
    ASSERT_GE(at.size(), 12u);
    for (size_t i = 1; i < at.size(); ++i) EXPECT_GE(at[i] - at[i - 1], 0.25 - 1e-6) << i;
    // And not much more than the delay plus a frame either.
    for (size_t i = 1; i < at.size(); ++i) EXPECT_LE(at[i] - at[i - 1], 0.25 + 2.0 / 60.0 + 1e-6) << i;
}

TEST_F(RutTest, WithoutATerrainDeformerWheelsStandDown) {
    // A terrain with no deformer on it.
    GameObject* o = scene->createObject("Bare");
    auto* t = o->addComponent<Terrain>();
    t->size = {200, 50, 200};
    t->heightmapResolution = 257;
    t->baseHeight = 0.5f;
    t->rebuild();
    o->addComponent<TerrainCollider>();
    terrain = t;
    terrain->terrainData().addListener(&log);
    WheelRig r = rig(100, 60);
    holdVelocity(*scene, r.rb, {0, 0, 3});
    frames(60);
    EXPECT_TRUE(log.heights.empty());
    for (auto* d : r.deformers) {
        EXPECT_FALSE(d->enabled());
        EXPECT_EQ(d->targetTerrain, nullptr);
    }
}

TEST_F(RutTest, AHiddenWheelSamplesAgainWhenShown) {
    makeTerrain();
    WheelRig r = rig(100, 40);
    for (size_t i = 1; i < 4; ++i) r.deformers[i]->setEnabled(false);
    holdVelocity(*scene, r.rb, {0, 0, 3});
    frames(10);
    // Hide the wheel just after a request, while its wait runs, then show it again.
    log.heights.clear();
    for (int i = 0; i < 30 && log.heights.empty(); ++i) frames(1);
    ASSERT_FALSE(log.heights.empty());
    r.deformers[0]->gameObject().setActive(false);
    frames(3);
    r.deformers[0]->gameObject().setActive(true);
    log.heights.clear();
    frames(30);
    EXPECT_GE(log.heights.size(), 2u);
}

// ---- restore at quit ----------------------------------------------------------------------

struct QuitCase {
    const char* name;
    bool development;
};

class RutQuitTest : public RutTest, public testing::WithParamInterface<QuitCase> {
public:
    RutQuitTest() : RutTest(EngineDesc{.developmentBuild = GetParam().development}) {}
};

TEST_P(RutQuitTest, OnlyDevelopmentBuildsRestoreTheMapsAtQuit) {
    makeTerrain();
    frames(1);
    const HeightBlock authored = allHeights();
    const AlphaBlock authoredAlpha = allAlpha();
    for (float x : {60.f, 61.f, 62.f}) deformer->DestroyTerrain({x, 0, 50.f}, 1.2f, 0.6f, true);
    ASSERT_GT(changedHeights(authored, allHeights()), 0);
    engine.quit();
    const bool restored = GetParam().development;
    EXPECT_EQ(changedHeights(authored, allHeights()) == 0, restored);
    EXPECT_EQ(changedTexels(authoredAlpha, allAlpha()) == 0, restored);
}

INSTANTIATE_TEST_SUITE_P(Builds, RutQuitTest,
                         testing::Values(QuitCase{"Development", true}, QuitCase{"Release", false}),
                         [](const testing::TestParamInfo<QuitCase>& i) { return std::string(i.param.name); });
