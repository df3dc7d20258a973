// Height-field terrain: block access and its refusals, and the collider seeing edits at once.
#include "PhysicsFixture.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"

#include <algorithm>
#include <array>
#include <memory>

using namespace tv;
using namespace tvtest;

namespace {

// Checks a height-field terrain from two sides. The plain tests work on a bare TerrainData,
// reading and writing blocks of heights and alpha weights and comparing them with copies taken
// beforehand or with values worked out in the test. The TerrainTest ones build a scene in which
// the collider must agree with those heights, so they step the world, edit samples, then look at
// rays, a crate and wheels. Recorder listens to a TerrainData and keeps what it was told, so a
// test can also see when no change was announced.
struct Recorder : TerrainListener {
    std::vector<TerrainRect> heights, alpha;
    // Runs parallel to heights: entry i is the flag that came with rectangle i.
    std::vector<bool> delayed;
    void heightsChanged(const TerrainRect& r, bool d) override {
        heights.push_back(r);
        delayed.push_back(d);
    }
    void alphamapsChanged(const TerrainRect& r) override { alpha.push_back(r); }
};

struct TerrainTest : PhysicsFixture {
    Terrain* terrain = nullptr;
    // A 100 x 20 x 100 m terrain at (-50, 0, -50), base at 0.5 (10 m up).
    Terrain* makeTerrain(int res = 129, float noise = 0) {
        GameObject* t = scene->createObject("Terrain");
        t->transform().setPosition(Vec3(-50, -10, -50));
        terrain = t->addComponent<Terrain>();
        // Heights are fractions of size.y above the object's position, so the 0.5 base lies at -10
        // + 0.5 * 20 = 0 in the world.
        terrain->size = Vec3(100, 20, 100);
        terrain->heightmapResolution = res;
        terrain->alphamapResolution = 64;
        terrain->baseHeight = 0.5f;
        terrain->noiseHeight = noise;
        terrain->noiseScale = 12;
        terrain->rebuild();
        t->addComponent<TerrainCollider>();
        return terrain;
    }
};

}  // namespace

// The expected error is for the height map of 9 x 9 samples. The alpha map is smaller, so its
// outcome is worked out in the test.
struct BlockCase {
    const char* name;
    int x0, z0, w, l;
    TerrainError expected;
};

class TerrainBlockTest : public testing::TestWithParam<BlockCase> {};

TEST_P(TerrainBlockTest, BlocksPastAnEdgeAreRefusedWhole) {
    const BlockCase& c = GetParam();
    TerrainData data;
    // Heights start at 0.25, so a stray write of 0.75 shows up in any sample it touches.
    data.reset(9, Vec3(8, 4, 8), 8, 3, 0.25f);
    Recorder rec;
    data.addListener(&rec);

    HeightBlock hb;
    TerrainResult got = data.getHeights(c.x0, c.z0, c.w, c.l, hb);
    EXPECT_EQ(got.error, c.expected);
    // A write of a block of that size at that origin: all or nothing.
    HeightBlock write;
    // The fields are set one by one so that a negative width reaches the call as it is, while the
    // value count is clamped to zero instead of turning into a huge size_t.
    write.width = c.w;
    write.length = c.l;
    write.values.assign(size_t(std::max(c.w, 0)) * size_t(std::max(c.l, 0)), 0.75f);
    const std::vector<float> before = data.heightArray();
    const uint64_t version = data.heightsVersion();
    TerrainResult put = data.setHeightsDelayLOD(c.x0, c.z0, write);
    EXPECT_EQ(put.error, c.expected);
    // An empty block succeeds but counts as no change: the version stays and no listener is
    // called.
    if (!put.ok() || c.w == 0 || c.l == 0) {
        EXPECT_EQ(data.heightArray(), before);
        EXPECT_EQ(data.heightsVersion(), version);
        EXPECT_TRUE(rec.heights.empty());
    } else {
        for (int i = 0; i < c.l; ++i)
            for (int j = 0; j < c.w; ++j) EXPECT_EQ(data.height(c.x0 + j, c.z0 + i), 0.75f);
        ASSERT_EQ(rec.heights.size(), 1u);
        EXPECT_EQ(rec.heights[0], (TerrainRect{c.x0, c.z0, c.w, c.l}));
        EXPECT_TRUE(rec.delayed[0]);
    }

    // The alpha maps (8 x 8, 3 layers) refuse the same way.
    AlphaBlock ab;
    TerrainResult ga = data.getAlphamaps(c.x0, c.z0, c.w, c.l, ab);
    // One row fewer than the heights changes the answer: a block of 3 at 6 ends at 9, which fits 9
    // height samples but not 8 alpha texels. The sums are 64-bit because hugeOrigin's would
    // overflow an int.
    const bool alphaInside = c.w >= 0 && c.l >= 0 &&
                             (c.w == 0 || c.l == 0 || (c.x0 >= 0 && c.z0 >= 0 && int64_t(c.x0) + c.w <= 8 && int64_t(c.z0) + c.l <= 8));
    EXPECT_EQ(ga.ok(), alphaInside);
    AlphaBlock aw;
    aw.width = c.w;
    aw.length = c.l;
    aw.layers = 3;
    // Zeros differ from a fresh map's full layer 0, so even a partly applied write would be
    // noticed.
    aw.values.assign(size_t(std::max(c.w, 0)) * size_t(std::max(c.l, 0)) * 3, 0.f);
    const std::span<const float> all = data.alphamapArray();
    // The span only views the weights, so a copy is needed to have something to compare with after
    // the write.
    const std::vector<float> alphaBefore(all.begin(), all.end());
    TerrainResult pa = data.setAlphamaps(c.x0, c.z0, aw);
    EXPECT_EQ(pa.ok(), alphaInside);
    if (!pa.ok()) {
        EXPECT_TRUE(std::ranges::equal(data.alphamapArray(), alphaBefore));
    }
    // The recorder is destroyed before data, being declared after it, so it must be unregistered
    // first.
    data.removeListener(&rec);
}

// In hugeOrigin, 2147483000 + 3000 passes the largest int, 2147483647; an end computed in 32 bits
// could wrap negative and seem to fit. The case names become test names, so they must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Edges, TerrainBlockTest,
    testing::Values(BlockCase{"inside", 2, 3, 3, 3, TerrainError::None},
                    BlockCase{"toTheLastSample", 6, 6, 3, 3, TerrainError::None},
                    BlockCase{"pastRight", 7, 0, 3, 3, TerrainError::OutOfBounds},
                    BlockCase{"pastFar", 0, 7, 3, 3, TerrainError::OutOfBounds},
                    BlockCase{"negativeX", -1, 2, 3, 3, TerrainError::OutOfBounds},
                    BlockCase{"negativeZ", 2, -1, 3, 3, TerrainError::OutOfBounds},
                    BlockCase{"hugeOrigin", 2147483000, 0, 3000, 1, TerrainError::OutOfBounds},
                    BlockCase{"empty", 4, 4, 0, 0, TerrainError::None},
                    BlockCase{"negativeSize", 1, 1, -2, 2, TerrainError::BadSize}),
    [](const auto& i) { return std::string(i.param.name); });

TEST(TerrainData, WritesClampAndAlphaLayersMustMatch) {
    TerrainData data;
    // Five samples over 4 m put one sample on each metre, and a height of 1 means 2 m.
    data.reset(5, Vec3(4, 2, 4), 4, 2, 0);
    HeightBlock b;
    b.resize(2, 1);
    b.values = {1.7f, -0.3f};
    ASSERT_TRUE(data.setHeights(1, 1, b));
    EXPECT_EQ(data.height(1, 1), 1.f);
    EXPECT_EQ(data.height(2, 1), 0.f);
    // Heights are [row][col]: row 1 is z = 1, col 2 is x = 2 m.
    EXPECT_FLOAT_EQ(data.interpolatedHeight(1, 1), 2.f);
    AlphaBlock wrong;
    // One texel at the origin fits the map, so only the third layer can cause the refusal.
    wrong.resize(1, 1, 3);
    EXPECT_EQ(data.setAlphamaps(0, 0, wrong).error, TerrainError::SizeMismatch);
    AlphaBlock a;
    ASSERT_TRUE(data.getAlphamaps(0, 0, 2, 2, a));
    EXPECT_EQ(a.at(1, 1, 0), 1.f);  // a fresh map is all layer 0
    EXPECT_EQ(a.at(1, 1, 1), 0.f);
}

TEST_F(TerrainTest, ColliderFollowsTheHeightsOnTheSameTriangles) {
    makeTerrain(65, 0.05f);
    steps(1);
    uint32_t h = 12345;
    for (int i = 0; i < 60; ++i) {
        // Unsigned wrap-around gives the same points on each run. The modulo keeps them between
        // -49 and 48.99, clear of the terrain's edges at 50.
        h = h * 1664525u + 1013904223u;
        float x = -49 + float(h % 9800) / 100.f;
        h = h * 1664525u + 1013904223u;
        float z = -49 + float(h % 9800) / 100.f;
        RaycastHit hit;
        ASSERT_TRUE(world().raycast(Vec3(x, 30, z), Vec3(0, -1, 0), 100, hit));
        // On noisy ground the four corners of a cell are seldom in one plane, so this holds only
        // if worldHeight splits cells along the same diagonal as the collider.
        EXPECT_NEAR(hit.point.y, terrain->worldHeight(x, z), 2e-3f) << x << "," << z;
        EXPECT_EQ(hit.collider, terrain->gameObject().getComponent<TerrainCollider>());
    }
}

TEST_F(TerrainTest, ARaySeesAnEditBeforeTheNextStep) {
    makeTerrain();
    steps(1);
    TerrainData& d = terrain->terrainData();
    // The sample nearest the world origin and its neighbours, dug to the base.
    HeightBlock b;
    // Sample 64 of 0..128 lies at -50 + 64 * 100 / 128 = 0, so samples 63 to 65 surround the
    // origin. The read also gives the block its size for the write below.
    ASSERT_TRUE(d.getHeights(63, 63, 3, 3, b));
    std::fill(b.values.begin(), b.values.end(), 0.f);
    ASSERT_TRUE(d.setHeightsDelayLOD(63, 63, b));
    RaycastHit hit;
    // No step runs between the edit and this ray, so the collider must already have the new
    // heights.
    ASSERT_TRUE(world().raycast(Vec3(0, 30, 0), Vec3(0, -1, 0), 100, hit));
    EXPECT_NEAR(hit.point.y, -10.f, 1e-3f);
    EXPECT_NEAR(terrain->worldHeight(0, 0), -10.f, 1e-4f);
}

TEST_F(TerrainTest, ABodyOverADugAreaFalls) {
    makeTerrain();
    GameObject* crate = box("Crate", Vec3(0, 0.55f, 0), Vec3(1), 60);
    seconds(4);
    auto* rb = crate->getComponent<Rigidbody>();
    // The crate has to be asleep first, or the wake-up check below would prove nothing.
    ASSERT_TRUE(rb->isSleeping());
    const float y0 = rb->position().y;
    ASSERT_NEAR(y0, 0.5f, 0.05f);
    // A 4 m pit, 2 m deep, under the crate.
    TerrainData& d = terrain->terrainData();
    HeightBlock b;
    const int n = 7;  // samples 0.78 m apart
    // 7 / 2 is 3, so the block covers samples 61 to 67, with the crate over its middle.
    ASSERT_TRUE(d.getHeights(64 - n / 2, 64 - n / 2, n, n, b));
    // 0.1 of the 20 m height is 2 m, and 0.5 - 0.1 stays well inside the clamped range.
    for (float& v : b.values) v -= 0.1f;
    ASSERT_TRUE(d.setHeightsDelayLOD(64 - n / 2, 64 - n / 2, b));
    // The edit itself must wake the body, as no step has run yet; left asleep, it would hang over
    // the pit.
    EXPECT_FALSE(rb->isSleeping());
    seconds(2);
    EXPECT_NEAR(rb->position().y, y0 - 2, 0.1f);
}

TEST_F(TerrainTest, WheelsStandOnTheTerrain) {
    makeTerrain();
    Vehicle v = vehicle(Vec3(0, 0.05f, 0));
    seconds(3);
    WheelHit h;
    ASSERT_TRUE(v.rl()->getGroundHit(h));
    EXPECT_EQ(h.collider, terrain->gameObject().getComponent<TerrainCollider>());
    EXPECT_NEAR(h.point.y, 0.f, 1e-3f);
    // One rear wheel stands for all four, which takes the load to be shared evenly to within 2%.
    EXPECT_NEAR(h.force * 4, 3000 * kG, 0.02f * 3000 * kG);
}

// Weights are made from their source band by band on first use: whatever order blocks are read and
// written in, across band edges and in the short last band, every weight is the source's or the
// block's that was written, and a reset over a bigger map's memory starts afresh.
TEST(TerrainData, WeightsMadeOnFirstUseAreTheSourcesOrWhatWasWritten) {
    const int res = 37, layers = 3;  // bands of 16 rows: 16, 16 and a short 5
    std::vector<uint8_t> texels(size_t(res * res * layers));
    // i * 37 alone would repeat every 256 texels; the i / 7 term shifts the pattern, so weights
    // taken from the wrong offset are likely to differ.
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = uint8_t((i * 37 + i / 7) % 256);
    struct Source {
        const char* name;
        bool authored;
    };
    for (const Source& src : {Source{"authored", true}, Source{"plain", false}}) {
        SCOPED_TRACE(src.name);
        auto expectedAt = [&](size_t i) {
            if (src.authored) return float(texels[i]) / 255.f;
            // Layers vary fastest, so i % layers is the layer: without a source, layer 0 is full
            // and the others are empty.
            return i % layers == 0 ? 1.f : 0.f;
        };
        TerrainData d;
        // A bigger map first, fully made, so the second reset lands on written memory.
        d.reset(9, {10, 10, 10}, 60, 4, 0.f);
        // Asking for the whole array makes every weight of the bigger map, leaving 14400 old
        // floats where the next map needs 4107.
        ASSERT_EQ(d.alphamapArray().size(), size_t(60 * 60 * 4));
        TerrainSamples s;
        if (src.authored) {
            s.alpha = texels.data();
            s.alphaOwner = std::make_shared<int>(0);  // the texels outlive the terrain here
        }
        d.reset(9, {10, 10, 10}, res, layers, 0.f, s);
        std::vector<float> expected(texels.size());
        for (size_t i = 0; i < expected.size(); ++i) expected[i] = expectedAt(i);

        AlphaBlock a;
        // Rows 20 and 21 are read before anything else, so the middle band is made while the first
        // has not been asked for.
        ASSERT_TRUE(d.getAlphamaps(3, 20, 4, 2, a).ok());  // inside the middle band
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 4; ++c)
                for (int k = 0; k < layers; ++k)
                    EXPECT_EQ(a.at(r, c, k), expected[(size_t(20 + r) * res + size_t(3 + c)) * layers + size_t(k)]);
        // A write across the first band edge and one into the short last band.
        for (auto [x0, z0, w, l] : {std::array{5, 14, 6, 4}, std::array{30, 34, 7, 3}}) {
            // Rows 14 to 17 straddle the edge at 16, and rows 34 to 36 end on the last row.
            // Weights around each block must still come from the source, though their bands may
            // first be made by the write.
            AlphaBlock paint;
            paint.resize(w, l, layers);
            // Quarters from 0 to 1 are exact in a float and need no clamping, so they can be
            // compared for equality.
            for (size_t i = 0; i < paint.values.size(); ++i) paint.values[i] = float(i % 5) * 0.25f;
            ASSERT_TRUE(d.setAlphamaps(x0, z0, paint).ok());
            for (int r = 0; r < l; ++r)
                for (int c = 0; c < w; ++c)
                    for (int k = 0; k < layers; ++k)
                        expected[(size_t(z0 + r) * res + size_t(x0 + c)) * layers + size_t(k)] = paint.at(r, c, k);
        }
        const std::span<const float> all = d.alphamapArray();
        ASSERT_EQ(all.size(), expected.size());
        // ASSERT stops at the first wrong weight instead of reporting thousands.
        for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(all[i], expected[i]) << "weight " << i;
    }
}
