// Authored terrain maps: terrain map files and PNGs named by a scene, loaded into the terrain, refused with the
// file and field when they cannot be used, and read afresh into every load of the scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PngBytes.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainMaps.h"
#include "platform/scene_io/ContentSource.h"
#include "platform/scene_io/SceneFileLoader.h"

using namespace tv;
using namespace tvtest;

namespace {

// A 5 x 5 height map rising along x (column c is c * 10000), and a 4 x 4 RGBA map whose left half
// is layer 0 and right half layer 3.
std::string heightPng(int res = 5, int depth = 16, int colorType = 0) {
    // Must agree with makePng's own channel count, which fills samples that are not there with 0.
    const int ch = colorType == 0 ? 1 : colorType == 2 ? 3 : colorType == 4 ? 2 : 4;
    std::vector<uint16_t> s;
    // Each channel of a pixel gets the same value. The last column of the default size is 4 *
    // 10000 = 40000 at 16 bits and 4 * 40 = 160 at 8 bits, both within range; a larger res has to
    // keep the 8-bit values below 256.
    for (int r = 0; r < res; ++r)
        for (int c = 0; c < res; ++c)
            for (int k = 0; k < ch; ++k) s.push_back(uint16_t(depth == 16 ? c * 10000 : c * 40));
    return makePng(res, res, depth, colorType, s);
}

std::string alphaPng() {
    std::vector<uint16_t> s;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            // Columns 0 and 1 put 255 in the first channel, columns 2 and 3 in the fourth, so the
            // weights of each texel add up to 255 and the two middle layers stay at 0.
            bool right = c >= 2;
            s.insert(s.end(), {uint16_t(right ? 0 : 255), 0, 0, uint16_t(right ? 255 : 0)});
        }
    return makePng(4, 4, 8, 6, s);
}

// Terrain map files as the content generator writes them.
void putLe32(std::string& s, uint32_t v) {
    // Lowest byte first, the reverse of the putBe32 that PNG files need.
    for (int k = 0; k < 4; ++k) s.push_back(char((v >> (8 * k)) & 0xff));
}

// The header is 16 bytes: four of magic, one each for kind, version, layers and encoding, then two
// 4-byte words for the resolution and the note's length. The note and the body follow, so with the
// default 11-byte note the body starts at byte 27. Nothing is checked here, which lets the fault
// cases write headers that disagree with their bodies.
std::string mapFile(char kind, int layers, uint32_t res, const std::string& body, int version = 1,
                    const std::string& note = "recipe 1234", int encoding = 0) {
    std::string s = "TVTM";
    s += kind;
    s += char(version);
    s += char(layers);
    s += char(encoding);
    putLe32(s, res);
    putLe32(s, uint32_t(note.size()));
    return s + note + body;
}

// Two bytes a sample, low byte first, row by row. A 2 x 2 file is 27 + 8 = 35 bytes long. The
// number of samples is not held against res, so the caller has to pass res * res of them for a
// sound file.
std::string heightFile(int res, const std::vector<uint16_t>& samples) {
    std::string body;
    for (uint16_t v : samples) body += {char(v & 0xff), char(v >> 8)};
    return mapFile('H', 1, uint32_t(res), body);
}

// The browser's form: differences from the sample one row before, in a zlib stream.
std::string deflatedHeightFile(int res, const std::vector<uint16_t>& samples, size_t keep = SIZE_MAX) {
    std::string diffs;
    for (size_t i = 0; i < samples.size(); ++i) {
        // The first row has no row before it and is stored as it is. Later differences wrap modulo
        // 65536: a 10 below a 65535 is stored as 11, and 65535 + 11 wraps back to 10.
        const uint16_t d = uint16_t(samples[i] - (i >= size_t(res) ? samples[i - size_t(res)] : 0));
        diffs += {char(d & 0xff), char(d >> 8)};
    }
    // The cut is made before the bytes are wrapped, so a short keep still gives a well-formed zlib
    // stream with a matching checksum; what is wrong is just that it holds too few samples.
    return mapFile('H', 1, uint32_t(res), zlibStored(diffs.substr(0, keep)), 1, "recipe 1234", 1);
}

// A stretch of equal texels in row order, which may run on from one row into the next. texel holds
// one weight byte per layer, so its size has to equal the file's layer count.
struct TexelRun {
    uint32_t count;
    std::vector<uint8_t> texel;
};
// Each run is a 4-byte count followed by its weight bytes. A sound file's counts add up to res *
// res; the fault cases pass sums that are too small or too large, and runs of length 0.
std::string groundFile(int layers, int res, const std::vector<TexelRun>& runs) {
    std::string body;
    for (const TexelRun& r : runs) {
        putLe32(body, r.count);
        for (uint8_t v : r.texel) body.push_back(char(v));
    }
    return mapFile('G', layers, uint32_t(res), body);
}

// An empty name leaves its field out altogether instead of writing an empty string. The names go
// into the JSON unescaped, so they must not hold quotes or backslashes. The tests find the terrain
// at Ground/Terrain, and the fault cases expect that path in the error, so the object names here
// are tied to them.
std::string scene(const std::string& heightmap, const std::string& alphamap) {
    std::string fields = R"("size": [40, 20, 40])";
    if (!heightmap.empty()) fields += R"(, "heightmap": ")" + heightmap + "\"";
    if (!alphamap.empty()) fields += R"(, "alphamap": ")" + alphamap + "\"";
    return R"({"name": "T", "objects": [{"name": "Ground", "children": [{"name": "Terrain", "components": [)"
           R"({"type": "Terrain", "fields": {)" + fields + "}}]}]}]}";
}

// Counts the reads, to show a map is decoded once however often the scene loads.
struct CountingContent : MemoryContent {
    // Mutable because read() is const. A lookup that finds no file is counted too.
    mutable int reads = 0;
    std::optional<std::string> read(std::string_view path) const override {
        ++reads;
        return MemoryContent::read(path);
    }
};

// gtest builds a new fixture for each test, so maps kept by one test's engine cannot reach another
// test.
struct TerrainMapTest : testing::Test {
    Engine engine;
    CountingContent content;
    std::vector<LoadError> errors;

    // The component types and the map file reader are registered before any test loads a scene,
    // since the scene text refers to both. The two default maps are set here as well; a test adds
    // others under new paths.
    TerrainMapTest() {
        registerPhysicsTypes(engine.types());
        registerTerrainMapFiles(engine.assets());
        content.set("terrain/h.png", heightPng());
        content.set("terrain/a.png", alphaPng());
    }
    // Gives a null scene when the load is refused, with the reasons in errors. That list is
    // cleared first, so it describes the latest load alone. The loader is made anew each time, so
    // maps reused between loads are not held by it.
    std::unique_ptr<Scene> load(const std::string& text) {
        errors.clear();
        SceneFileLoader loader(engine, content);
        return loader.loadText(text, "scenes/t.json", "T", -1, errors);
    }
    std::string faults() const {
        std::string s;
        for (const LoadError& e : errors) s += e.text() + "\n";
        return s;
    }
};

}  // namespace

TEST_F(TerrainMapTest, ASceneStandsOnItsAuthoredMaps) {
    Scene& s = engine.setScene(load(scene("terrain/h.png", "terrain/a.png")));
    ASSERT_TRUE(errors.empty()) << faults();
    auto* t = s.findPath("Ground/Terrain")->getComponent<Terrain>();
    const TerrainData& d = t->terrainData();
    // The files bring their own resolution and layer count.
    EXPECT_EQ(d.heightmapResolution(), 5);
    // alphaPng() is 4 x 4 with four channels, and each channel becomes a layer.
    EXPECT_EQ(d.alphamapWidth(), 4);
    EXPECT_EQ(d.alphamapLayers(), 4);
    // height() takes the column first. The values rise along x, so mixing up the two arguments
    // would show: column 3 has to read 30000 / 65535, about 0.458, in every row.
    for (int c = 0; c < 5; ++c) EXPECT_NEAR(d.height(c, 2), float(c * 10000) / 65535.f, 1e-6f);
    // Metres: column 4 of a 20 m high terrain sits 40000 / 65535 * 20 m up.
    EXPECT_NEAR(t->sampleHeight(Vec3(40, 0, 20)), 40000.f / 65535.f * 20.f, 1e-3f);
    AlphaBlock a;
    // Reads a strip four texels wide and one high. at() takes row, column and layer, so at(0, 3,
    // 3) is the fourth layer at the right-hand end.
    ASSERT_TRUE(d.getAlphamaps(0, 0, 4, 1, a).ok());
    EXPECT_EQ(a.at(0, 0, 0), 1.f);
    EXPECT_EQ(a.at(0, 0, 3), 0.f);
    EXPECT_EQ(a.at(0, 3, 0), 0.f);
    EXPECT_EQ(a.at(0, 3, 3), 1.f);
}

TEST_F(TerrainMapTest, AStackedGreyscaleMapHoldsOneLayerPerSquare) {
    // Three 2 x 2 layers stacked: layer 0 all 255, layer 1 all 0, layer 2 all 51.
    std::vector<uint16_t> s(4, 255);
    // Each group of four samples fills one 2 x 2 square, so the image is 2 wide and 6 high, and 6
    // / 2 gives the three layers.
    s.insert(s.end(), 4, 0);
    s.insert(s.end(), 4, 51);
    content.set("terrain/stack.png", makePng(2, 6, 8, 0, s));
    Scene& sc = engine.setScene(load(scene("", "terrain/stack.png")));
    ASSERT_TRUE(errors.empty()) << faults();
    const TerrainData& d = sc.findPath("Ground/Terrain")->getComponent<Terrain>()->terrainData();
    EXPECT_EQ(d.alphamapLayers(), 3);
    EXPECT_EQ(d.alphamapWidth(), 2);
    AlphaBlock a;
    // One texel, the last of each square, so values holds one weight per layer: 255, 0 and 51 over
    // 255 make 1, 0 and 0.2.
    ASSERT_TRUE(d.getAlphamaps(1, 1, 1, 1, a).ok());
    EXPECT_EQ(a.values, (std::vector<float>{1.f, 0.f, 0.2f}));
}

// One map that must be refused, and the error it must give. Each case names either a heightmap or
// an alphamap and leaves the other empty, which is how the test knows the path to store the file
// under.
struct BadMap {
    // Becomes part of the test's name, so it has to be unique among the cases and made of letters,
    // digits or underscores.
    const char* name;
    std::string heightmap, alphamap;
    std::string file;  // what the map file holds; empty: no such file
    LoadCode code;
    const char* field;
    const char* says;  // part of the message
};

class TerrainMapFaultTest : public TerrainMapTest, public testing::WithParamInterface<BadMap> {};

TEST_P(TerrainMapFaultTest, ABadMapIsAFaultNamingFileObjectAndField) {
    const BadMap& c = GetParam();
    const std::string path = c.heightmap.empty() ? c.alphamap : c.heightmap;
    // With no content the path stays unset, so the load meets a name without a file. The case that
    // points outside the content is also left unset, yet expects WrongValueType: the path itself
    // has to be refused, not reported as missing.
    if (!c.file.empty()) content.set(path, c.file);
    auto s = load(scene(c.heightmap, c.alphamap));
    EXPECT_FALSE(s);
    // One bad map gives one error, with no further ones following from it. An assertion, since
    // errors[0] is read next.
    ASSERT_EQ(errors.size(), 1u) << faults();
    const LoadError& e = errors[0];
    EXPECT_EQ(e.code, c.code) << e.text();
    // The error's file is the scene that names the map, not the map; the map's own path has to
    // turn up in the full text, checked last.
    EXPECT_EQ(e.file, "scenes/t.json");
    EXPECT_EQ(e.object, "Ground/Terrain");
    EXPECT_EQ(e.field, c.field);
    EXPECT_NE(e.message.find(c.says), std::string::npos) << e.message;
    EXPECT_NE(e.text().find(path), std::string::npos) << e.text();
}

// n counts samples, not pixels: a 4 x 4 RGBA image needs 4 * 4 * 4 = 64.
static std::vector<uint16_t> filled(size_t n, uint16_t v) { return std::vector<uint16_t>(n, v); }

// The cuts are counted from the layout in mapFile, with the body at byte 27. Keeping 20 bytes
// leaves the header and 4 of the note's 11. Keeping 40 of a 3 x 3 height file's 45 leaves whole
// header and note but too few samples. Keeping 16 + 11 + 5 leaves a run's count and one of its two
// weights. Changing the default note moves these cuts. Among the images, 4 x 6 makes one and a
// half squares, and 2 x 18 makes nine layers, one over the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, TerrainMapFaultTest,
    testing::Values(
        BadMap{"MissingHeights", "terrain/none.png", "", "", LoadCode::MissingFile, "Terrain.heightmap", "no file"},
        BadMap{"MissingLayers", "", "terrain/none.png", "", LoadCode::MissingFile, "Terrain.alphamap", "no file"},
        BadMap{"EightBitHeights", "terrain/x.png", "", heightPng(5, 8, 0), LoadCode::BadFile, "Terrain.heightmap",
               "16 bits"},
        BadMap{"RgbHeights", "terrain/x.png", "", heightPng(5, 16, 2), LoadCode::BadFile, "Terrain.heightmap",
               "greyscale"},
        BadMap{"NotSquareHeights", "terrain/x.png", "", makePng(5, 4, 16, 0, filled(20, 0)), LoadCode::BadFile,
               "Terrain.heightmap", "square"},
        BadMap{"OneSampleHeights", "terrain/x.png", "", makePng(1, 1, 16, 0, filled(1, 0)), LoadCode::BadFile,
               "Terrain.heightmap", "resolution"},
        BadMap{"NotAPng", "terrain/x.png", "", "P5 4 4 255 not a png", LoadCode::BadFile, "Terrain.heightmap",
               "neither a terrain map file nor a PNG"},
        BadMap{"CutShort", "terrain/x.png", "", heightPng().substr(0, 40), LoadCode::BadFile, "Terrain.heightmap",
               "PNG"},
        BadMap{"SixteenBitLayers", "", "terrain/x.png", makePng(4, 4, 16, 6, filled(64, 0)), LoadCode::BadFile,
               "Terrain.alphamap", "8 bits"},
        BadMap{"GreyAlphaLayers", "", "terrain/x.png", makePng(4, 4, 8, 4, filled(32, 0)), LoadCode::BadFile,
               "Terrain.alphamap", "greyscale with alpha"},
        BadMap{"StackNotWhole", "", "terrain/x.png", makePng(4, 6, 8, 0, filled(24, 0)), LoadCode::BadFile,
               "Terrain.alphamap", "whole number"},
        BadMap{"NineLayers", "", "terrain/x.png", makePng(2, 18, 8, 0, filled(36, 0)), LoadCode::BadFile,
               "Terrain.alphamap", "at most 8"},
        BadMap{"NotSquareLayers", "", "terrain/x.png", makePng(4, 3, 8, 6, filled(48, 0)), LoadCode::BadFile,
               "Terrain.alphamap", "square"},
        BadMap{"OutsideTheContent", "../h.png", "", "", LoadCode::WrongValueType, "Terrain.heightmap",
               "inside the content"},
        // Terrain map files.
        BadMap{"MapHeaderCutShort", "terrain/x.tmap", "", heightFile(2, filled(4, 0)).substr(0, 10),
               LoadCode::BadFile, "Terrain.heightmap", "header"},
        BadMap{"GroundFileAsHeights", "terrain/x.tmap", "", groundFile(1, 2, {{4, {0}}}), LoadCode::BadFile,
               "Terrain.heightmap", "not a height map"},
        BadMap{"HeightFileAsGround", "", "terrain/x.tmap", heightFile(2, filled(4, 0)), LoadCode::BadFile,
               "Terrain.alphamap", "not a ground-layer map"},
        BadMap{"UnknownVersion", "terrain/x.tmap", "", mapFile('H', 1, 2, std::string(8, 0), 2), LoadCode::BadFile,
               "Terrain.heightmap", "version 2"},
        BadMap{"UnknownHeightEncoding", "terrain/x.tmap", "", mapFile('H', 1, 2, std::string(8, 0), 1, "", 2),
               LoadCode::BadFile, "Terrain.heightmap", "unknown encoding 2"},
        BadMap{"DeflatedGround", "", "terrain/x.tmap", mapFile('G', 1, 1, zlibStored("\1\0\0\0\7"), 1, "", 1),
               LoadCode::BadFile, "Terrain.alphamap", "unknown encoding 1"},
        BadMap{"DeflatedHeightsShort", "terrain/x.tmap", "", deflatedHeightFile(3, filled(9, 5), 16),
               LoadCode::BadFile, "Terrain.heightmap", "does not inflate to its 9 samples"},
        BadMap{"DeflatedHeightsLong", "terrain/x.tmap", "",
               mapFile('H', 1, 2, zlibStored(std::string(10, 0)), 1, "", 1), LoadCode::BadFile, "Terrain.heightmap",
               "does not inflate"},
        BadMap{"DeflatedHeightsGarbage", "terrain/x.tmap", "", mapFile('H', 1, 2, "not zlib at all", 1, "", 1),
               LoadCode::BadFile, "Terrain.heightmap", "does not inflate"},
        BadMap{"NoteLongerThanFile", "terrain/x.tmap", "", heightFile(2, filled(4, 0)).substr(0, 20),
               LoadCode::BadFile, "Terrain.heightmap", "note"},
        BadMap{"OneSampleHeightFile", "terrain/x.tmap", "", heightFile(1, filled(1, 0)), LoadCode::BadFile,
               "Terrain.heightmap", "resolution"},
        BadMap{"HugeHeightFile", "terrain/x.tmap", "", mapFile('H', 1, 0xffffffffu, ""), LoadCode::BadFile,
               "Terrain.heightmap", "resolution"},
        BadMap{"TwoLayerHeights", "terrain/x.tmap", "", mapFile('H', 2, 2, std::string(8, 0)), LoadCode::BadFile,
               "Terrain.heightmap", "one layer"},
        BadMap{"HeightsCutShort", "terrain/x.tmap", "", heightFile(3, filled(9, 7)).substr(0, 40), LoadCode::BadFile,
               "Terrain.heightmap", "bytes of samples"},
        BadMap{"HeightsTrailing", "terrain/x.tmap", "", heightFile(2, filled(4, 7)) + "x", LoadCode::BadFile,
               "Terrain.heightmap", "bytes of samples"},
        BadMap{"NoLayers", "", "terrain/x.tmap", groundFile(0, 2, {{4, {}}}), LoadCode::BadFile, "Terrain.alphamap",
               "1 to 8 layers"},
        BadMap{"NineLayerFile", "", "terrain/x.tmap", groundFile(9, 1, {{1, std::vector<uint8_t>(9, 0)}}),
               LoadCode::BadFile, "Terrain.alphamap", "1 to 8 layers"},
        BadMap{"EmptyRun", "", "terrain/x.tmap", groundFile(1, 2, {{0, {1}}, {4, {0}}}), LoadCode::BadFile,
               "Terrain.alphamap", "empty run"},
        BadMap{"RunsPastTheMap", "", "terrain/x.tmap", groundFile(1, 2, {{3, {1}}, {2, {0}}}), LoadCode::BadFile,
               "Terrain.alphamap", "more than its 4 texels"},
        BadMap{"RunsShortOfTheMap", "", "terrain/x.tmap", groundFile(2, 2, {{3, {1, 2}}}), LoadCode::BadFile,
               "Terrain.alphamap", "hold 3 of its 4"},
        // A few bytes claiming the largest map: refused before anything that size is made.
        BadMap{"HugeGroundFileOfOneRun", "", "terrain/x.tmap", groundFile(8, 4096, {{1, std::vector<uint8_t>(8, 0)}}),
               LoadCode::BadFile, "Terrain.alphamap", "hold 1 of its"},
        BadMap{"RunCutShort", "", "terrain/x.tmap", groundFile(2, 2, {{4, {1, 2}}}).substr(0, 16 + 11 + 5),
               LoadCode::BadFile, "Terrain.alphamap", "inside a run"}),
    [](const testing::TestParamInfo<BadMap>& i) { return std::string(i.param.name); });

// Edits made during play must not leak into the next load, even though the decoded maps are kept
// between loads.
TEST_F(TerrainMapTest, EveryLoadStartsFromTheAuthoredMapsReadOnce) {
    const std::string text = scene("terrain/h.png", "terrain/a.png");
    {
        // The block ends the use of these references before the next setScene() replaces the scene
        // they point into.
        Scene& s = engine.setScene(load(text));
        TerrainData& d = s.findPath("Ground/Terrain")->getComponent<Terrain>()->terrainData();
        HeightBlock dent;
        // A block that has just been resized holds zeros. Set at (1, 1), it flattens columns 1 and
        // 2 of rows 1 and 2, so the sample at (2, 2) drops from 20000 / 65535 to 0, which the
        // check below confirms before the reload is tried.
        dent.resize(2, 2);
        ASSERT_TRUE(d.setHeights(1, 1, dent).ok());
        ASSERT_EQ(d.height(2, 2), 0.f);
    }
    // Taken after the first load, so the reads that load needed are not held against the second.
    const int readsAfterFirst = content.reads;
    Scene& again = engine.setScene(load(text));
    ASSERT_TRUE(errors.empty()) << faults();
    const TerrainData& d = again.findPath("Ground/Terrain")->getComponent<Terrain>()->terrainData();
    // About 0.305 again. A 0 here would mean the dent had gone into the kept map and not just into
    // the first scene's own copy.
    EXPECT_NEAR(d.height(2, 2), 20000.f / 65535.f, 1e-6f);
    EXPECT_EQ(content.reads, readsAfterFirst);  // the decoded maps are kept, not read again
}

// Every sample reaches the terrain's arrays exactly (16-bit heights over 65535, 8-bit weights
// over 255, layers interleaved per texel whatever the file's layout), and a rebuild after gameplay
// edits brings back exactly the same arrays.
TEST_F(TerrainMapTest, TheArraysHoldExactlyTheAuthoredSamplesAfterEveryRebuild) {
    // A fixed seed gives the same samples in every run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t below) {
        // The multiplication wraps at 32 bits by design. The lowest 8 bits are dropped because in
        // a generator of this kind they repeat after short cycles. below may be at most 65536, or
        // the result would not fit in 16 bits.
        seed = seed * 1664525u + 1013904223u;
        return uint16_t((seed >> 8) % below);
    };
    const int res = 17, texels = 6;
    std::vector<uint16_t> heights(size_t(res * res));
    for (uint16_t& h : heights) h = next(65536);
    // Both ends of the range are set by hand, as the random samples may miss them.
    heights[0] = 0;
    heights[1] = 65535;
    content.set("terrain/exact_h.png", makePng(res, res, 16, 0, heights));

    struct Layout {
        const char* name;
        int colorType, layers;
        bool stacked;  // greyscale, one square per layer from the top
    };
    for (const Layout& l : {Layout{"RGBA", 6, 4, false}, Layout{"RGB", 2, 3, false}, Layout{"stacked", 0, 5, true}}) {
        SCOPED_TRACE(l.name);
        // expected[texel][layer] as the file holds it
        std::vector<uint16_t> expected(size_t(texels * texels * l.layers));
        for (uint16_t& v : expected) v = next(256);
        expected[0] = 0;
        expected[1] = 255;
        std::vector<uint16_t> file(expected.size());
        const size_t count = size_t(texels * texels);
        // Moves each weight from the expected order to the file's. Texel 7, layer 2 goes to 2 * 36
        // + 7 = 79 when stacked, and to 7 * 4 + 2 = 30 in the RGBA file.
        for (size_t t = 0; t < count; ++t)
            for (size_t k = 0; k < size_t(l.layers); ++k)
                (l.stacked ? file[k * count + t] : file[t * size_t(l.layers) + k]) = expected[t * size_t(l.layers) + k];
        // A path for each layout: the one engine serves all three and keeps decoded maps, so a
        // shared path could bring back the layout before.
        const std::string path = std::string("terrain/exact_") + l.name + ".png";
        // Five stacked layers of 6 x 6 make an image 6 wide and 30 high.
        content.set(path, makePng(texels, l.stacked ? texels * l.layers : texels, 8, l.colorType, file));

        Scene& s = engine.setScene(load(scene("terrain/exact_h.png", path)));
        ASSERT_TRUE(errors.empty()) << faults();
        auto* t = s.findPath("Ground/Terrain")->getComponent<Terrain>();
        TerrainData& d = t->terrainData();
        ASSERT_EQ(d.alphamapLayers(), l.layers);
        // Sizes are compared first, so the loops stay inside both arrays. The values are compared
        // exactly, without a tolerance, so the terrain has to arrive at the very float this
        // division gives. A failed assertion leaves just this lambda, not the test.
        auto check = [&] {
            ASSERT_EQ(d.heightArray().size(), heights.size());
            for (size_t i = 0; i < heights.size(); ++i)
                ASSERT_EQ(d.heightArray()[i], float(heights[i]) / 65535.f) << "height " << i;
            ASSERT_EQ(d.alphamapArray().size(), expected.size());
            for (size_t i = 0; i < expected.size(); ++i)
                ASSERT_EQ(d.alphamapArray()[i], float(expected[i]) / 255.f) << "weight " << i;
        };
        check();
        HeightBlock dent;
        // Zeros over columns and rows 2 to 4, and below zero weights in each layer over a 2 x 2
        // patch, so both arrays differ from the files before the rebuild.
        dent.resize(3, 3);
        ASSERT_TRUE(d.setHeights(2, 2, dent).ok());
        AlphaBlock paint;
        paint.resize(2, 2, l.layers);
        ASSERT_TRUE(d.setAlphamaps(1, 1, paint).ok());
        // check() reads through d, taken before this call, so the rebuild has to refill the same
        // TerrainData and not put another in its place.
        t->rebuild();
        check();
    }
}

// A terrain map file gives exactly the arrays a PNG of the same samples gives: heights copied,
// ground-layer runs of every length (one texel, a few, ones crossing rows, the rest of the map)
// filled texel by texel.
TEST_F(TerrainMapTest, AMapFileGivesTheArraysOfThePngOfTheSameSamples) {
    uint32_t seed = 777;
    auto next = [&seed](uint32_t below) {
        seed = seed * 1664525u + 1013904223u;
        return uint16_t((seed >> 8) % below);
    };
    const int res = 9, texels = 7, layers = 3;
    std::vector<uint16_t> heights(size_t(res * res));
    for (uint16_t& h : heights) h = next(65536);
    // The sample under this one, in the next row, is at index 11. Unless that is 65535 too, its
    // difference falls below zero and wraps, which the deflated file has to survive.
    heights[2] = 65535;
    std::vector<TexelRun> runs;
    std::vector<uint16_t> pixels;  // the same texels as an RGB PNG
    int left = texels * texels;
    // The counts add up to 38 of the 49 texels. The run of 9 begins at texel 7, the start of the
    // second row, and ends at texel 15, in the third. Changed counts must still leave at least one
    // texel for the last run.
    for (uint32_t n : {1u, 1u, 2u, 3u, 9u, 1u, 5u, 16u}) {
        // Braced initialisers are evaluated from left to right, so the three bytes come out in the
        // same order with any compiler.
        TexelRun r{n, {uint8_t(next(256)), uint8_t(next(256)), uint8_t(next(256))}};
        runs.push_back(r);
        left -= int(n);
    }
    // Covers the remaining 11 texels, 38 to 48, with known weights that the last check relies on.
    runs.push_back(TexelRun{uint32_t(left), {255, 0, 17}});
    // Writes the runs out texel by texel, three samples each, 49 * 3 = 147 in all, to give the PNG
    // the same content.
    for (const TexelRun& r : runs)
        for (uint32_t k = 0; k < r.count; ++k) pixels.insert(pixels.end(), r.texel.begin(), r.texel.end());
    content.set("terrain/m_h.png", makePng(res, res, 16, 0, heights));
    content.set("terrain/m_a.png", makePng(texels, texels, 8, 2, pixels));
    content.set("terrain/m_h.tmap", heightFile(res, heights));
    content.set("terrain/m_hz.tmap", deflatedHeightFile(res, heights));
    content.set("terrain/m_a.tmap", groundFile(layers, texels, runs));

    auto arrays = [&](const char* h, const char* a) {
        Scene& s = engine.setScene(load(scene(h, a)));
        // The lambda returns a value, so the ASSERT macros, which return nothing, cannot be used
        // inside it.
        EXPECT_TRUE(errors.empty()) << faults();
        const TerrainData& d = s.findPath("Ground/Terrain")->getComponent<Terrain>()->terrainData();
        EXPECT_EQ(d.heightmapResolution(), res);
        EXPECT_EQ(d.alphamapWidth(), texels);
        EXPECT_EQ(d.alphamapLayers(), layers);
        // The span looks into the scene's own storage, so the weights are copied out before the
        // next call replaces that scene.
        const std::span<const float> w = d.alphamapArray();
        return std::make_pair(d.heightArray(), std::vector<float>(w.begin(), w.end()));
    };
    const auto fromPng = arrays("terrain/m_h.png", "terrain/m_a.png");
    const auto fromMap = arrays("terrain/m_h.tmap", "terrain/m_a.tmap");
    // Checked against the source data, so that two empty or equally short results cannot pass as a
    // match.
    ASSERT_EQ(fromPng.first.size(), heights.size());
    ASSERT_EQ(fromPng.second.size(), pixels.size());
    EXPECT_EQ(fromMap.first, fromPng.first);
    EXPECT_EQ(fromMap.second, fromPng.second);
    EXPECT_EQ(fromMap.first[2], 1.f);
    // Differences that wrap below zero and above 65535 come back to the same heights.
    EXPECT_EQ(arrays("terrain/m_hz.tmap", "terrain/m_a.tmap").first, fromPng.first);
    // Third from the end is the first weight of the last texel, the 255 of the closing run, so the
    // filling did reach the end of the map.
    EXPECT_EQ(fromMap.second[pixels.size() - 3], 1.f);
}
