// Every fault a scene can have comes back as its code, with the file, object path and field that
// hold it, and no scene.
#include <gtest/gtest.h>

#include "LoaderFixture.h"

namespace tv::test {
namespace {

// One file that must fail with a single fault. An empty object and field mean that the fault
// belongs to the file as a whole, as for a scene that does not exist.
struct FaultCase {
    const char* file;
    LoadCode code;
    const char* faultFile;  // where the fault is written, when not the scene itself
    const char* object;
    const char* field;
};

// An override whose path finds nothing is reported on the instance, with the path inside the field
// ("overrides[Wheels/Nope]"). One whose path is found is reported on the object it reached
// ("Tractor/Lights"). The prefab cycle is the one row whose fault lies in another file than the
// one loaded, so only it fills faultFile.
const FaultCase kFaults[] = {
    {"faults/unknown_type.json", LoadCode::UnknownType, nullptr, "Tractor", "components[0]"},
    {"faults/unknown_field.json", LoadCode::UnknownField, nullptr, "Tractor", "Brakes.brak"},
    {"faults/unknown_key.json", LoadCode::UnknownField, nullptr, "Tractor", "compnents"},
    {"faults/wrong_value.json", LoadCode::WrongValueType, nullptr, "Tractor", "Brakes.brake"},
    {"faults/int_range.json", LoadCode::WrongValueType, nullptr, "Tractor", "Brakes.gear"},
    {"faults/bad_position.json", LoadCode::WrongValueType, nullptr, "Root/Tractor", "position"},
    {"faults/dangling.json", LoadCode::DanglingReference, nullptr, "Tractor", "Brakes.BLWC"},
    {"faults/wrong_component.json", LoadCode::WrongComponentType, nullptr, "Tractor", "Brakes.BLWC"},
    {"faults/wrong_named_component.json", LoadCode::WrongComponentType, nullptr, "Tractor", "Brakes.BLWC"},
    {"faults/unknown_handler.json", LoadCode::UnknownHandler, nullptr, "Canvas/Play", "Button.onClick"},
    {"faults/wrong_arg.json", LoadCode::WrongHandlerArgument, nullptr, "Canvas/Play", "Button.onClick"},
    {"faults/wrong_arg_kind.json", LoadCode::WrongHandlerArgument, nullptr, "Canvas/Play", "Button.onClick"},
    {"faults/prefab_cycle.json", LoadCode::PrefabCycle, "prefabs/cycle_b.json", "Loop/B/Deeper/cycle_a", "prefab"},
    {"faults/missing_prefab.json", LoadCode::MissingFile, nullptr, "Yard/Ghost", "prefab"},
    {"faults/unknown_asset.json", LoadCode::UnknownAsset, nullptr, "Tractor", "Brakes.mesh"},
    {"faults/bad_override.json", LoadCode::DanglingReference, nullptr, "Tractor", "overrides[Wheels/Nope]"},
    {"faults/override_missing_component.json", LoadCode::WrongComponentType, nullptr, "Tractor/Lights",
     "components.Wheel"},
    {"scenes/no_such_scene.json", LoadCode::MissingFile, nullptr, "", ""},
};

TEST_F(LoaderTest, EachFaultIsReportedWithItsCodeFileObjectAndField) {
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.file);
        auto s = load(c.file);
        EXPECT_FALSE(s);
        // errors[0] is read below, so the count has to hold first. A failed ASSERT leaves the
        // whole test, and the rows after it are not tried.
        ASSERT_EQ(errors.size(), 1u) << allText(errors);
        const LoadError& e = errors[0];
        EXPECT_EQ(e.code, c.code) << e.text();
        EXPECT_EQ(e.file, c.faultFile ? c.faultFile : c.file) << e.text();
        EXPECT_EQ(e.object, c.object) << e.text();
        EXPECT_EQ(e.field, c.field) << e.text();
        // The one-line text carries all of it, for logs and the validator.
        std::string text = e.text();
        EXPECT_NE(text.find(loadCodeName(c.code)), std::string::npos) << text;
        EXPECT_NE(text.find(e.file), std::string::npos) << text;
        // find returns 0 for an empty string, so the row without a field passes here whatever the
        // text says.
        EXPECT_NE(text.find(c.field), std::string::npos) << text;
    }
}

// The check has to look at the finished object, not only at the keys in the text: a prefab may
// leave the reference empty as long as its instance fills it, and a field that no key names must
// still be reported.
TEST_F(LoaderTest, ARequiredReferenceLeftEmptyIsAFaultWhereverItWasToBeSet) {
    struct Case {
        const char* what;
        const char* scene;
        bool faults;
        const char* object;
    } cases[] = {
        {"never named", R"({"objects": [{"name": "A", "components": [{"type": "Axle"}]}]})", true, "A"},
        {"set to null",
         R"({"objects": [{"name": "A", "components": [{"type": "Axle", "fields": {"wheel": null}}]}]})", true, "A"},
        {"set",
         R"({"objects": [{"name": "A", "components": [{"type": "Wheel"}, {"type": "Axle", "fields":
            {"wheel": {"ref": "A"}}}]}]})",
         false, ""},
        // The prefab leaves it to each instance.
        {"filled by the instance's override",
         R"({"objects": [{"prefab": "axle", "name": "X",
            "overrides": {"": {"components": {"Axle": {"wheel": {"ref": "X/W"}}}}}}]})",
         false, ""},
        {"left to an instance that does not fill it", R"({"objects": [{"prefab": "axle", "name": "X"}]})", true,
         "X"},
        {"added by an override and left empty",
         R"({"objects": [{"prefab": "rig", "name": "R",
            "overrides": {"Lights": {"addComponents": [{"type": "Axle", "fields": {"spares": []}}]}}}]})",
         true, "R/Lights"},
    };
    // The object is compared only for rows that fault; rows that load leave it as an empty string.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = loadText(c.scene);
        if (!c.faults) {
            EXPECT_TRUE(s) << allText(errors);
            continue;
        }
        EXPECT_FALSE(s);
        ASSERT_EQ(errors.size(), 1u) << allText(errors);
        EXPECT_EQ(errors[0].code, LoadCode::MissingReference) << errors[0].text();
        EXPECT_EQ(errors[0].object, c.object);
        // The fault names the empty field even where the text never mentions it. In the last row
        // only "spares" is written, and the report is still about "wheel".
        EXPECT_EQ(errors[0].field, "Axle.wheel");
    }
}

TEST_F(LoaderTest, MalformedJsonGivesLineAndColumn) {
    auto s = load("faults/malformed.json");
    EXPECT_FALSE(s);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, LoadCode::MalformedJson);
    EXPECT_EQ(errors[0].file, "faults/malformed.json");
    // Line 4 is `    {"name": "A" "tag": "x"}`; the parser stops on the stray "tag" string.
    EXPECT_EQ(errors[0].line, 4);
    // On that line the four spaces, the brace, the key and "A" take columns 1 to 16, so "tag" with
    // its quotes spans 18 to 22. The range accepts a parser that points at either end of the
    // token.
    EXPECT_GE(errors[0].column, 18);
    EXPECT_LE(errors[0].column, 22);
    EXPECT_NE(errors[0].text().find("faults/malformed.json:4:"), std::string::npos) << errors[0].text();

    // A broken prefab names the prefab's file and position.
    s = load("faults/broken_prefab.json");
    // load clears the list first, so the one fault counted here is the prefab's and not the one
    // left by the load above.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].code, LoadCode::MalformedJson);
    EXPECT_EQ(errors[0].file, "prefabs/broken.json");
    // The line counts within the prefab's own text, not within the scene that uses it.
    EXPECT_EQ(errors[0].line, 6);
}

TEST(JsonTextTest, LineAndColumnCountFromOne) {
    struct Case {
        const char* text;
        size_t byte;
        int line, column;
    } cases[] = {
        {"abc", 0, 1, 1},   {"abc", 2, 1, 3},   {"abc", 3, 1, 4}, {"a\nbc", 2, 2, 1}, {"a\nbc", 3, 2, 2},
        {"a\n\n", 2, 2, 1}, {"a\n\n", 3, 3, 1}, {"", 0, 1, 1},    {"ab", 99, 1, 3},
    };
    for (const Case& c : cases) {
        // Zero is never a right answer for either, so a call that left them unset would fail the
        // checks.
        int line = 0, column = 0;
        JsonText::lineColumn(c.text, c.byte, line, column);
        EXPECT_EQ(line, c.line) << c.text << " @" << c.byte;
        EXPECT_EQ(column, c.column) << c.text << " @" << c.byte;
    }
    JsonDoc j;
    LoadError e;
    EXPECT_FALSE(JsonText::parse("{\n  \"a\": [1,\n  2,,]}", j, e));
    EXPECT_EQ(e.line, 3);
    EXPECT_EQ(e.column, 5);  // the second comma
}

// The order of the list is part of what is checked: faults met while objects and components are
// read come first, and those of component fields follow from a second pass.
TEST_F(LoaderTest, AllFaultsOfAFileAreReportedTogether) {
    auto s = load("faults/many_faults.json");
    EXPECT_FALSE(s);
    ASSERT_EQ(errors.size(), 4u) << allText(errors);
    EXPECT_EQ(errors[0].code, LoadCode::UnknownType);
    EXPECT_EQ(errors[0].object, "A");
    EXPECT_EQ(errors[1].code, LoadCode::WrongValueType);
    EXPECT_EQ(errors[1].object, "C");
    EXPECT_EQ(errors[1].field, "active");
    // Pass two: fields, in key order.
    EXPECT_EQ(errors[2].code, LoadCode::DanglingReference);
    // This agrees with byte order, in which the capital B of BLWC sorts before the small b of
    // brake.
    EXPECT_EQ(errors[2].field, "Brakes.BLWC");
    EXPECT_EQ(errors[3].code, LoadCode::WrongValueType);
    EXPECT_EQ(errors[3].field, "Brakes.brake");
    // The summary takes its code from the first fault and gives the number of all of them in its
    // message, so the order above decides which code a caller sees.
    LoadResult r = summarise(errors);
    EXPECT_EQ(r.code, LoadCode::UnknownType);
    EXPECT_NE(r.message.find("4 faults"), std::string::npos);
}

// The loader is made here because the fixture's loadText builds its own and offers no way to set
// the limit. The list needs no clearing, since each test gets a new fixture.
TEST_F(LoaderTest, PrefabExpansionStopsAtTheElementLimit) {
    SceneFileLoader loader(engine, content);
    loader.setElementLimit(1000);
    auto s = loader.loadText(R"({"objects": [{"prefab": "boom1"}]})", "boom.json", "Boom", -1, errors);
    EXPECT_FALSE(s);
    // A single fault shows that expansion ends at the limit instead of reporting again for each
    // element beyond it.
    ASSERT_EQ(errors.size(), 1u) << allText(errors);
    EXPECT_EQ(errors[0].code, LoadCode::WrongValueType);
    EXPECT_NE(errors[0].message.find("1000"), std::string::npos);
}

}  // namespace
}  // namespace tv::test
