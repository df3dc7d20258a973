// A scene file reaches each per-model object by its field's own name.
#include <gtest/gtest.h>

#include "WiredFixture.h"
#include "platform/scene_io/ContentSource.h"
#include "platform/scene_io/SceneFileLoader.h"
#include "tractors/HeadLights.h"
#include "tractors/TractorSelection.h"

using namespace tv;
using namespace tv::test;

namespace {

// Builds on WiredTest for its constructor, which registers the tractor types in the engine that
// load passes to the loader.
class SceneNamesTest : public WiredTest {
protected:
    MemoryContent content;
    std::vector<LoadError> errors;
    std::unique_ptr<Scene> load(std::string_view text) {
        // Cleared first, so errors and errorText speak of the latest load only.
        errors.clear();
        SceneFileLoader loader(engine, content);
        return loader.loadText(text, "names.json", "Names", -1, errors);
    }
    std::string errorText() const {
        std::string s;
        for (const auto& e : errors) s += e.text() + "\n";
        return s;
    }
};

}  // namespace

TEST_F(SceneNamesTest, PerModelFieldsLoadByName) {
    auto s = load(R"({"objects": [
        {"name": "Lamps", "children": [{"name": "A"}, {"name": "B"}]},
        {"name": "Tractor", "components": [
            {"type": "HeadLights", "fields": {
                "Mahindar475HeadLightsOn": {"ref": "Lamps/A"},
                "saraj744HeadLightsOff": {"ref": "Lamps/B"},
                "HeadLightsall": {"ref": "Lamps"}}},
            {"type": "TractorSelection", "fields": {"jonhdeer5045frontjoint": {"ref": "Lamps/A"}}}]}]})");
    ASSERT_TRUE(s) << errorText();
    // The scene moves into the engine and s is empty from here on, so all lookups go through live.
    Scene& live = engine.setScene(std::move(s));
    GameObject* tractor = live.find("Tractor");
    ASSERT_NE(tractor, nullptr);
    auto* hl = tractor->getComponent<HeadLights>();
    auto* sel = tractor->getComponent<TractorSelection>();
    ASSERT_TRUE(hl && sel);
    GameObject* a = live.find("Lamps/A");
    GameObject* b = live.find("Lamps/B");
    // Models count from 0: Mahindar475 is the fifth, hence 4, and saraj744 the first, hence 0. The
    // off and on lookups also prove that the two halves of a pair are not swapped.
    EXPECT_EQ(pairOn(hl->lamps, 4), a);
    EXPECT_EQ(pairOff(hl->lamps, 0), b);
    EXPECT_EQ(hl->HeadLightsall, live.find("Lamps"));
    // The third model's joint, reached through a field name spelt differently from its lamp
    // fields' stem.
    EXPECT_EQ(sel->frontJoint(2), a);
    // Nothing else was filled.
    int set = 0;
    // Each non-null element adds one; the two refs above must account for both.
    for (GameObject* o : hl->lamps) set += o != nullptr;
    EXPECT_EQ(set, 2);
}

TEST_F(SceneNamesTest, AModelNameSpeltTheUsualWayIsUnknown) {
    // Model 5's lamps are "Mahindar", not "Mahindra".
    auto s = load(R"({"objects": [{"name": "Tractor", "components": [
        {"type": "ReverseLights", "fields": {"Mahindra475ReverseLightsOn": null}}]}]})");
    // The value is null, so only the field's name can make the load fail.
    EXPECT_FALSE(s);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors[0].code, LoadCode::UnknownField);
}
