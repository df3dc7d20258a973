// Content values the physics cannot live with are load faults naming file, object and field;
// values at the edge of what is accepted load, simulate and stay finite.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene_io/ContentSource.h"
#include "platform/scene_io/SceneFileLoader.h"

using namespace tv;

namespace {

// A terrain, a four-tonne body on a wheel, and a trailer on a spring behind it.
const char* kBase = R"({"objects": [
 {"name": "Ground", "position": [-50, 0, -50], "components": [
   {"type": "Terrain", "fields": {"size": [100, 10, 100], "heightmapResolution": 33, "alphamapResolution": 16,
                                  "alphaLayers": 2, "baseHeight": 0.1}},
   {"type": "TerrainCollider"}]},
 {"name": "Tractor", "position": [0, 2.5, 0], "components": [
   {"type": "Rigidbody", "fields": {"mass": 3000, "drag": 0.02, "centerOfMass": [0, 0.5, 0],
                                    "automaticCenterOfMass": false}},
   {"type": "BoxCollider", "fields": {"size": [2, 1, 4]}}],
  "children": [{"name": "Wheel", "position": [0, -0.5, 1.2], "components": [
   {"type": "WheelCollider", "fields": {"radius": 0.5, "suspensionDistance": 0.25, "suspensionTravel": 0.15}}]}]},
 {"name": "Trailer", "position": [0, 2.5, -5], "components": [
   {"type": "Rigidbody", "fields": {"mass": 800}},
   {"type": "BoxCollider", "fields": {"size": [2, 1, 3]}},
   {"type": "SpringJoint", "fields": {"connectedBody": {"ref": "Tractor"}, "anchor": [0, 0, 1.5]}}]}
]})";

// One field of the base scene with a value on each side of its limit. The values are JSON text, so
// numbers and vectors share one column type.
struct Row {
    const char* object;  // path from the scene root
    const char* type;    // component type; empty for the object's own key
    const char* field;
    const char* refused;   // a value the loader must refuse
    const char* accepted;  // a value at the edge of what it accepts
};

// Both tests walk this table, so a new row is tested for refusal and for simulation. Its object
// must exist in kBase, and so must its component, but the field may be absent there. Values such
// as 3.4e38 still fit a float, yet squaring them overflows.
const Row kRows[] = {
    {"Tractor/Wheel", "WheelCollider", "radius", "2147483647", "5"},
    {"Tractor/Wheel", "WheelCollider", "radius", "0", "0.02"},
    {"Tractor/Wheel", "WheelCollider", "suspensionDistance", "1e9", "5"},
    {"Tractor/Wheel", "WheelCollider", "suspensionTravel", "1e9", "5"},
    {"Tractor/Wheel", "WheelCollider", "spring", "-1", "1e8"},
    {"Tractor", "Rigidbody", "mass", "1e30", "1e6"},
    {"Tractor", "Rigidbody", "mass", "0", "0.001"},
    {"Tractor", "Rigidbody", "centerOfMass", "[0, 3.4e38, 0]", "[0, 1000, 0]"},
    {"Tractor", "Rigidbody", "drag", "-3.4e38", "1000"},
    {"Tractor", "Rigidbody", "angularDrag", "-1", "0"},
    {"Tractor", "BoxCollider", "size", "[0, 0, 0]", "[0.001, 0.001, 0.001]"},
    {"Tractor", "BoxCollider", "size", "[2, -1, 4]", "[10000, 1, 4]"},
    {"Trailer", "SpringJoint", "anchor", "[3.4e38, 0, 0]", "[1000, 0, 0]"},
    {"Trailer", "SpringJoint", "connectedAnchor", "[0, 0, -3.4e38]", "[0, 0, -1000]"},
    {"Trailer", "SpringJoint", "spring", "-10", "1e8"},
    {"Ground", "Terrain", "heightmapResolution", "2147483647", "2"},
    {"Ground", "Terrain", "alphamapResolution", "100000", "1"},
    {"Ground", "Terrain", "alphaLayers", "2147483647", "1"},
    {"Ground", "Terrain", "noiseScale", "0", "0.01"},
    {"Ground", "Terrain", "size", "[0, 10, 100]", "[100, 0.01, 100]"},
    {"Tractor", "", "position", "[1e30, 0, 0]", "[0, 2.5, 999990]"},
    {"Tractor", "", "scale", "0", "0.0001"},
};

class FieldRange : public testing::Test {
protected:
    // The lambda runs on the spot so that headless is set before the engine is constructed.
    Engine engine{[] {
        EngineDesc d;
        d.headless = true;
        return d;
    }()};
    DirectoryContent content{std::filesystem::temp_directory_path().string()};
    std::vector<LoadError> errors;

    // Must happen before the first load, since the scene text names the physics components by
    // type.
    FieldRange() { registerPhysicsTypes(engine.types()); }

    // The base scene with one value replaced.
    static std::string with(const Row& r, const char* value) {
        Json doc = Json::parse(kBase);
        Json* o = nullptr;
        // The list of objects to search at the current depth. It points into doc, as o does, so
        // writing through them edits the copy that is dumped at the end.
        Json* level = &doc["objects"];
        std::string path = r.object;
        for (size_t start = 0; start <= path.size();) {
            // When no slash is left, find() returns npos and min() turns it into the end of the
            // path. For "Tractor/Wheel" the first round takes 0 to 7, the second 8 to 13, and
            // start then becomes 14 and ends the loop.
            const size_t slash = std::min(path.find('/', start), path.size());
            const std::string name = path.substr(start, slash - start);
            for (Json& x : *level)
                if (x["name"] == name) o = &x;
            start = slash + 1;
            // Goes down only if another name follows. Indexing a missing key would add an empty
            // "children" entry to the last object.
            if (start <= path.size()) level = &(*o)["children"];
        }
        // An empty type means the field is a key of the object itself, such as position or scale.
        if (!*r.type) {
            (*o)[r.field] = Json::parse(value);
        } else {
            // Indexing creates the field if the base scene leaves it out, as with the wheel's
            // spring or the terrain's noiseScale.
            for (Json& c : (*o)["components"])
                if (c["type"] == r.type) c["fields"][r.field] = Json::parse(value);
        }
        // Returned as text so that the loader parses it just as it would a scene file.
        return doc.dump();
    }

    std::unique_ptr<Scene> load(const std::string& text) {
        // Cleared for each load, so the count of errors belongs to one row only.
        errors.clear();
        SceneFileLoader loader(engine, content);
        return loader.loadText(text, "inline.json", "Inline", -1, errors);
    }
};

}  // namespace

TEST_F(FieldRange, OutOfRangeIsAFaultNamingFileObjectAndField) {
    for (const Row& r : kRows) {
        // Names the row in the failure output, since all rows run inside one test.
        const std::string where = std::string(r.object) + " " + r.type + "." + r.field + " = " + r.refused;
        SCOPED_TRACE(where);
        auto s = load(with(r, r.refused));
        EXPECT_FALSE(s);
        // One bad value must give exactly one fault, with no follow-on errors. The assert also
        // protects the reads of errors[0].
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].code, LoadCode::OutOfRange) << errors[0].text();
        EXPECT_EQ(errors[0].file, "inline.json");
        EXPECT_EQ(errors[0].object, r.object);
        // A component field is reported as "WheelCollider.radius", an object's own key as plain
        // "position".
        EXPECT_EQ(errors[0].field, *r.type ? std::string(r.type) + "." + r.field : std::string(r.field));
    }
}

TEST_F(FieldRange, TheEdgeOfTheRangeLoadsAndSimulatesFinitely) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(std::string(r.object) + " " + r.type + "." + r.field + " = " + r.accepted);
        auto s = load(with(r, r.accepted));
        // Stops before the null scene is handed over, and prints the loader's reason if it gave
        // one.
        ASSERT_TRUE(s) << (errors.empty() ? "" : errors[0].text());
        // The engine takes ownership, so the test keeps a reference to the scene for the lookups
        // that follow.
        Scene& scene = engine.setScene(std::move(s));
        engine.runFrames(150, 0.02);  // three seconds
        // Both bodies are checked for every row because the spring ties them together: a bad value
        // on one can reach the other through the joint.
        for (const char* path : {"Tractor", "Trailer"}) {
            GameObject* o = scene.findPath(path);
            ASSERT_NE(o, nullptr);
            const Vec3 p = o->transform().position();
            // isfinite() is false for NaN as well as infinity, so either kind of blow-up is
            // caught.
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << path;
            const Vec3 v = o->getComponent<Rigidbody>()->velocity();
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << path;
        }
    }
}
