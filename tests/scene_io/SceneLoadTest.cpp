// What a well-formed scene file turns into: every kind of value, prefabs with overrides, references
// in any direction, and event bindings that call their handlers.
#include <gtest/gtest.h>

#include "LoaderFixture.h"

#include <filesystem>
#include <fstream>

namespace tv::test {
namespace {

// For lengths and colours, which are compared as floats. Angles read back as Euler angles get a
// wider 1e-2 where they are checked.
constexpr float kTol = 1e-4f;

// Reads one scene back through the engine's own lookups, then presses its button, so that loaded
// values and loaded bindings are seen to reach the same component.
TEST_F(LoaderTest, EveryKindOfValueArrivesInItsField) {
    Scene& s = enter("scenes/showcase.json");
    // The fixture puts the file path in both strings of the SceneEntry, which is why the expected
    // name looks like a path.
    EXPECT_EQ(s.name(), "scenes/showcase.json");  // the table's name wins over the file's
    GameObject* tractor = s.findPath("Tractor");
    ASSERT_TRUE(tractor);
    EXPECT_EQ(tractor->tag(), "Player");
    EXPECT_TRUE(tractor->activeInHierarchy());
    Vec3 p = tractor->transform().localPosition();
    EXPECT_NEAR(p.x, 1, kTol);
    EXPECT_NEAR(p.y, 2, kTol);
    EXPECT_NEAR(p.z, 3, kTol);
    EXPECT_NEAR(tractor->transform().localEulerAngles().y, 90, 1e-2);
    EXPECT_NEAR(tractor->transform().localScale().z, 2, kTol);
    EXPECT_NEAR(s.findPath("Tractor/Wheels/BR")->transform().localScale().y, 1.5f, kTol);
    EXPECT_FALSE(s.findPath("Hidden")->activeSelf());

    auto* b = tractor->getComponent<Brakes>();
    ASSERT_TRUE(b);
    // Loading a component as disabled does not cost it its field values, nor keep the click at the
    // end from changing it.
    EXPECT_FALSE(b->enabled());
    Wheel* bl = componentAt<Wheel>(s, "Tractor/Wheels/BL");
    Wheel* br = componentAt<Wheel>(s, "Tractor/Wheels/BR");
    // Both pointers are read through below. Had both been null, the two reference checks could
    // also have passed on null fields.
    ASSERT_TRUE(bl && br);
    EXPECT_EQ(b->BLWC, bl);
    EXPECT_EQ(b->BRWC, br);
    EXPECT_FLOAT_EQ(bl->radius, 0.45f);
    EXPECT_FLOAT_EQ(br->radius, 0.5f);  // untouched default
    EXPECT_EQ(b->sensor, nullptr);
    EXPECT_EQ(b->target, s.findPath("Rig"));
    EXPECT_FLOAT_EQ(b->brake, 3000);
    EXPECT_EQ(b->gear, -2);
    EXPECT_TRUE(b->on);
    EXPECT_EQ(b->label, "main");
    EXPECT_NEAR(b->offset.y, -1, kTol);
    EXPECT_NEAR(toEuler(b->turn).y, 45, 1e-2);
    EXPECT_NEAR(b->tint.r, 1, kTol);
    // A colour byte of 128 becomes 128/255, about 0.502, and not 0.5.
    EXPECT_NEAR(b->tint.g, 128 / 255.f, kTol);
    EXPECT_NEAR(b->tint.b, 0, kTol);
    EXPECT_EQ(b->mode, Mode::Hard);
    EXPECT_EQ(b->ratios, (std::vector<int>{3, 2, 1}));
    // An empty element keeps its place, so the list has two entries and the wheel stays at index
    // 0.
    EXPECT_EQ(b->wheels, (std::vector<Ref<Wheel>>{bl, nullptr}));
    EXPECT_EQ(b->mesh, engine.assets().find<TestMesh>("cube"));
    // Without this, a mesh that is missing from the assets as well as from the field would pass
    // the check above, null against null.
    EXPECT_NE(b->mesh, nullptr);
    EXPECT_EQ(s.findPath("Rig/Lights/Head")->tag(), "Lamp");

    auto* button = componentAt<Button>(s, "Canvas/Play");
    ASSERT_TRUE(button);
    ASSERT_EQ(button->onClick.size(), 1u);
    invokeAll(button->onClick);
    // The value was 3000 before the click, so 10 can only come from the handler.
    EXPECT_FLOAT_EQ(b->brake, 10);
}

// Loads two instances of the same prefab side by side, so that anything shared between them by
// mistake, such as a reference, an override or an added object, shows up in the other one.
TEST_F(LoaderTest, PrefabInstancesGetOverridesAndKeepTheirOwnReferences) {
    Scene& s = enter("scenes/prefabs.json");
    // Two instances of one prefab: each one's internal references point into itself.
    auto* tb = componentAt<Brakes>(s, "Tractor");
    auto* rb = componentAt<Brakes>(s, "Trailer");
    ASSERT_TRUE(tb && rb);
    EXPECT_EQ(tb->BLWC, componentAt<Wheel>(s, "Tractor/Wheels/BL"));
    EXPECT_EQ(tb->BRWC, componentAt<Wheel>(s, "Tractor/Wheels/BR"));
    // The prefab's reference to its own root follows the instance: it ends at Tractor here and at
    // Trailer below, though both come from the same text.
    EXPECT_EQ(tb->target, s.findPath("Tractor"));
    EXPECT_EQ(rb->BRWC, componentAt<Wheel>(s, "Trailer/Wheels/BR"));
    EXPECT_EQ(rb->target, s.findPath("Trailer"));
    EXPECT_EQ(tb->label, "rig");
    EXPECT_EQ(rb->label, "rig");

    // The instance's own keys and overrides win over the prefab's values.
    EXPECT_FLOAT_EQ(tb->brake, 3000);
    EXPECT_FLOAT_EQ(rb->brake, 5000);
    EXPECT_EQ(rb->BLWC, componentAt<Wheel>(s, "Trailer/Wheels/BR"));  // override ref, read from the scene root
    EXPECT_EQ(s.findPath("Tractor")->tag(), "Player");
    EXPECT_EQ(s.findPath("Trailer")->tag(), "Trailer");
    EXPECT_NEAR(s.findPath("Tractor")->transform().localPosition().z, 10, kTol);
    EXPECT_NEAR(s.findPath("Trailer")->transform().localEulerAngles().y, 90, 1e-2);
    EXPECT_TRUE(s.findPath("Tractor/Lights")->activeInHierarchy());
    EXPECT_FALSE(s.findPath("Trailer/Lights")->activeInHierarchy());
    // Head is inactive because its parent Lights is; activeInHierarchy takes the ancestors into
    // account.
    EXPECT_FALSE(s.findPath("Trailer/Lights/Head")->activeInHierarchy());
    EXPECT_TRUE(s.findPath("Tractor/Driver"));

    // Nested prefab: the wheel prefab's value, the rig's override of it, then the scene's.
    EXPECT_FLOAT_EQ(componentAt<Wheel>(s, "Tractor/Wheels/BL")->radius, 0.4f);
    // Three layers, the outermost winning: the wheel prefab gives 0.4, the rig raises its BR to
    // 0.6, and the scene sets 0.9 on Trailer's BL alone, so Tractor's BL keeps 0.4.
    EXPECT_FLOAT_EQ(componentAt<Wheel>(s, "Tractor/Wheels/BR")->radius, 0.6f);
    EXPECT_FLOAT_EQ(componentAt<Wheel>(s, "Trailer/Wheels/BL")->radius, 0.9f);
    EXPECT_FLOAT_EQ(componentAt<Wheel>(s, "Trailer/Wheels/BR")->radius, 0.6f);
    EXPECT_NEAR(s.findPath("Trailer/Wheels/BR")->transform().localPosition().x, 1, kTol);
    EXPECT_TRUE(componentAt<Wheel>(s, "Tractor/Wheels/BR")->enabled());
    EXPECT_FALSE(componentAt<Wheel>(s, "Trailer/Wheels/BR")->enabled());

    // Added inside an instance by an override.
    auto* probe = componentAt<Probe>(s, "Trailer/Wheels/BL/Hub");
    ASSERT_TRUE(probe);
    // An object added inside one instance may refer into the other, as the reference is read from
    // the scene root.
    EXPECT_EQ(probe->wheel, componentAt<Wheel>(s, "Tractor/Wheels/BL"));
    EXPECT_TRUE(s.findPath("Trailer/Wheels/BL/Hub/Nut"));
    // The addition belongs to one instance; the same place in the other must stay as the prefab
    // has it.
    EXPECT_FALSE(s.findPath("Tractor/Wheels/BL/Hub/Nut"));
    // The sum is 18: eight objects for each instance and one more in each. An addition that
    // reached both instances, or was made twice, would raise it.
    EXPECT_EQ(s.objectCount(), 8u + 1 + 8 + 1);
}

// No instance renames the root here, so it keeps the prefab's own name, and paths start with that
// name, as in "Rig/Wheels/BL".
TEST_F(LoaderTest, APrefabLoadsOnItsOwnWithPathsFromItsRoot) {
    SceneFileLoader loader(engine, content);
    auto s = loader.loadPrefab("rig", errors);
    ASSERT_TRUE(s) << allText(errors);
    ASSERT_EQ(s->roots().size(), 1u);
    EXPECT_EQ(s->roots()[0]->name(), "Rig");
    auto* b = componentAt<Brakes>(*s, "Rig");
    EXPECT_EQ(b->target, s->roots()[0]);
    EXPECT_EQ(b->BLWC, componentAt<Wheel>(*s, "Rig/Wheels/BL"));
}

TEST_F(LoaderTest, ReferencesMayPointForwardAndFindSubclassComponents) {
    // Front refers to objects under Back, so a reference can be resolved only after the objects it
    // may name have been created.
    Scene& s = enter("scenes/forward.json");
    auto* b = componentAt<Brakes>(s, "Front");
    ASSERT_TRUE(b);
    Wheel* axle = componentAt<Wheel>(s, "Back/Axle");
    Wheel* axle2 = componentAt<Wheel>(s, "Back/Axle2");
    EXPECT_EQ(b->BLWC, axle);
    EXPECT_FLOAT_EQ(axle->radius, 1.25f);
    // The null at the end is an element of the list in its own right and must not be dropped.
    EXPECT_EQ(b->wheels, (std::vector<Ref<Wheel>>{axle, axle2, nullptr}));
    EXPECT_EQ(b->target, s.findPath("Back/Axle2"));
    // The first component that is a Wheel, subclasses included, as getComponent<Wheel> finds it.
    EXPECT_EQ(b->BRWC, s.findPath("Back/Pair")->getComponent<Wheel>());
    ASSERT_TRUE(b->BRWC);
    // typeid of a dereferenced polymorphic object gives its real type, which tells a BigWheel from
    // a plain Wheel. The check before it keeps this from reading through null.
    EXPECT_EQ(typeid(*b->BRWC), typeid(BigWheel));
    // "Back" holds a Wheel before its Radar; a Sensor field must skip the Wheel.
    EXPECT_EQ(b->sensor, componentAt<Radar>(s, "Back"));
    ASSERT_TRUE(b->sensor);
    EXPECT_EQ(b->sensor->reading, 7);
}

TEST_F(LoaderTest, FieldsAreSetBeforeAnyHookAndTheSceneIsNotLiveUntilEntered) {
    // The counter is static and outlives a test, so calls made by earlier tests have to be cleared
    // first.
    Probe::awakeCalls = 0;
    auto s = load("scenes/forward.json");
    ASSERT_TRUE(s) << allText(errors);
    EXPECT_FALSE(s->live());
    EXPECT_EQ(Probe::awakeCalls, 0);
    // Ownership moves to the engine here and s is empty afterwards, so the checks below use the
    // returned reference. Going live is what runs the awake hook.
    Scene& live = engine.setScene(std::move(s));
    EXPECT_EQ(Probe::awakeCalls, 1);
    auto* probe = componentAt<Probe>(live, "Front");
    // The probe noted these during its awake call, so they show what the fields held at that
    // moment and not what they hold now.
    EXPECT_TRUE(probe->sawWheelAtAwake);
    EXPECT_FLOAT_EQ(probe->valueAtAwake, 2.5f);
}

TEST_F(LoaderTest, EventBindingsCallTheirHandlersWithTheirArguments) {
    Scene& s = enter("scenes/events.json");
    auto* button = componentAt<Button>(s, "Canvas/Play");
    auto* b = componentAt<Brakes>(s, "Tractor");
    ASSERT_TRUE(button && b);
    // Each of the six bindings leaves its mark on a field of its own in Brakes: pressed, brake,
    // picked, said, looked and toggled.
    ASSERT_EQ(button->onClick.size(), 6u);
    for (const EventBinding& e : button->onClick) EXPECT_EQ(e.target(), b);
    EXPECT_FALSE(button->onClick[1].dynamic);
    EXPECT_TRUE(button->onClick[2].dynamic);  // no "arg" and a handler that takes one

    invokeAll(button->onClick, HandlerArg{7});
    EXPECT_EQ(b->pressed, 1);
    EXPECT_FLOAT_EQ(b->brake, 2.5f);
    EXPECT_EQ(b->picked, 7);  // the widget's value
    EXPECT_EQ(b->said, "hello");
    EXPECT_EQ(b->looked, s.findPath("Canvas/Play"));
    EXPECT_TRUE(b->toggled);

    // A fixed argument ignores the widget's value.
    invokeAll(button->onClick, HandlerArg{std::string("ignored")});
    // The counter reaching 2 shows that the second round ran, so the unchanged text below is a
    // result and not a call that never came.
    EXPECT_EQ(b->pressed, 2);
    EXPECT_EQ(b->said, "hello");
}

// A big file is kept parsed in the data folder; the kept form is used only while the text is the
// one it was made of, and a damaged one is parsed over and replaced.
TEST_F(LoaderTest, BigFilesAreKeptParsedAndTheKeptFormFollowsTheirText) {
    // The seed and the fixture's address go into the name to keep runs at the same time from
    // sharing a folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("tv-kept-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                                  "-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    // A test that stops at a failed ASSERT leaves its folder behind. A kept form from such a run
    // would spoil the check that the first load creates one.
    std::filesystem::remove_all(dir);
    engine.setDataDir(dir.string());
    // Object i sits at x = i * scale, so the position tells which text a scene came from: Obj7 is
    // at 7 for scale 1 and at 14 for scale 2. Each object takes a little over 100 bytes, which
    // makes the text big enough to be kept.
    auto sceneText = [](int scale) {
        std::string s = R"({"name": "Big", "objects": [)";
        for (int i = 0; i < 1000; ++i)
            s += std::string(i ? "," : "") + R"({"name": "Obj)" + std::to_string(i) + R"(", "position": [)" +
                 std::to_string(i * scale) + R"(, 0, 0], "components": [{"type": "Wheel", "fields": {"radius": 0.25}}]})";
        return s + "]}";
    };
    const std::string first = sceneText(1), second = sceneText(2);
    // A shorter text would not be kept at all, and the test would then fail further on for an
    // unrelated reason.
    ASSERT_GE(first.size(), SceneFileLoader::kKeepParsedBytes);
    // "inline.json" is the name the fixture's loadText gives to any text, so both texts share one
    // kept file and the second has to displace the first.
    const std::string kept = SceneFileLoader::keptPath(dir.string(), "inline.json");
    // Returns -1 when the scene or object is missing, a position that no object in either text
    // has.
    auto xOf = [&](const std::string& text, const char* path) {
        auto s = loadText(text);
        EXPECT_TRUE(s) << allText(errors);
        GameObject* o = s ? s->findPath(path) : nullptr;
        EXPECT_TRUE(o) << path;
        if (o) EXPECT_FLOAT_EQ(componentAt<Wheel>(*s, path)->radius, 0.25f);
        return o ? o->transform().localPosition().x : -1.f;
    };
    EXPECT_EQ(xOf(first, "Obj7"), 7.f);
    ASSERT_TRUE(std::filesystem::exists(kept));
    EXPECT_EQ(xOf(first, "Obj7"), 7.f) << "read back from the kept form";
    EXPECT_EQ(xOf(second, "Obj7"), 14.f) << "the text changed, the kept form of the old one is not used";
    EXPECT_EQ(xOf(second, "Obj999"), 1998.f);

    // The stream is a temporary and closes at the end of this statement, so the damage is on disk
    // before the next load.
    std::ofstream(kept, std::ios::binary | std::ios::trunc) << "not a kept document";
    EXPECT_EQ(xOf(second, "Obj3"), 6.f);
    // The damaged file was 19 bytes long, so a size above that of the text shows that a full
    // document was written again.
    EXPECT_GT(std::filesystem::file_size(kept), second.size()) << "the damaged one was written over";

    // A fault reads as it does without a data folder.
    const std::string broken = second.substr(0, second.size() - 2);
    EXPECT_FALSE(loadText(broken));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, LoadCode::MalformedJson);
    EXPECT_EQ(errors[0].line, 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tv::test
