/*
 * Checks the type registry that ties behaviour classes to scene data. A behaviour lists its fields
 * and handlers in a static describe, adding it to an engine's types yields a TypeInfo, and the
 * tests then go by name through that TypeInfo to read JSON into fields, write it back and invoke
 * handlers. The one behaviour used here records what its handlers received in plain members, which
 * the tests inspect afterwards. References inside the JSON are looked up by a resolver bound to a
 * single scene. Each test builds its own Engine and registers the behaviour again before using it.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

using namespace tv;

namespace {
enum class Mode : int { Road, Field, Wet };

struct Everything : Behaviour {
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Vec2 v2{0};
    Vec3 v3{0};
    Quat q{1, 0, 0, 0};
    Color c;
    Mode mode = Mode::Road;
    std::vector<float> gearsPower;
    std::vector<Ref<GameObject>> lamps;
    // One member but three scene keys: describe gives each element a name of its own, so a scene
    // can set one element and leave the others null.
    std::array<Ref<GameObject>, 3> perModel{};
    // Starts at -1 because Reset writes 0; a start value of 0 would hide whether the handler ran.
    int last = -1;
    std::string lastText;
    // -1 means no press yet, since 0 is the index of the first model.
    int pressedModel = -1;

    static void describe(Describe<Everything>& d) {
        FIELD(d, b);
        FIELD(d, i);
        FIELD(d, f);
        FIELD(d, s);
        FIELD(d, v2);
        FIELD(d, v3);
        FIELD(d, q);
        FIELD(d, c);
        // The labels stand in the order of the enumerators, so "Wet" in third place pairs with
        // Mode::Wet. Reordering one without the other would load the wrong mode.
        ENUM_FIELD(d, mode, "Road", "Field", "Wet");
        FIELD(d, gearsPower);
        FIELD(d, lamps);
        // Names map to elements by position: "blueLightsOn" is second and so fills perModel[1].
        d.fieldArray<&Everything::perModel>({"redLightsOn", "blueLightsOn", "greenLightsOn"});
        HANDLER(d, Reset);
        HANDLER(d, SetLevel);
        HANDLER(d, Say);
        // Position decides the argument here too: "greenpressed" is third, so it calls Pick with
        // 2.
        d.handlerArray<&Everything::Pick>({"redpressed", "bluepressed", "greenpressed"});
    }
    void Reset() { last = 0; }
    void SetLevel(int n) { last = n; }
    void Say(std::string t) { lastText = t; }
    void Pick(int model) { pressedModel = model; }
};

// Scene values as the loader reads them.
JsonDoc doc(std::string_view text) {
    JsonDoc d;
    // A parse failure is recorded with the offending text but does not stop the test; the document
    // is still returned.
    EXPECT_TRUE(JsonDoc::read(text, d)) << text;
    return d;
}

// Resolves {"ref": "name"} against roots of one scene; enough for the tests here.
struct TestResolver : RefResolver {
    // Held by reference, so the scene has to outlive the resolver.
    Scene& scene;
    explicit TestResolver(Scene& s) : scene(s) {}
    // A JSON null is a valid empty reference and succeeds with a null result. A value without
    // "ref" and a name the scene doesn't have both end in DanglingReference. The output is cleared
    // first, so no path leaves an old pointer in it.
    LoadResult object(const JsonValue& j, GameObject*& out) override {
        out = nullptr;
        if (j.is_null()) return {};
        const JsonValue* ref = j.find("ref");
        out = ref ? scene.findPath(std::string(ref->str())) : nullptr;
        return out ? LoadResult{} : LoadResult::fail(LoadCode::DanglingReference, "dangling");
    }
    // Everything has no component or asset fields, so these overrides need only report success
    // with a null result.
    LoadResult component(const JsonValue&, std::type_index, bool (*)(const Component&), Component*& out) override {
        out = nullptr;
        return {};
    }
    LoadResult asset(const JsonValue&, std::type_index, Asset*& out) override {
        out = nullptr;
        return {};
    }
    LoadResult event(const JsonValue&, EventBinding&) override { return {}; }
};
}  // namespace

TEST(Reflect, EveryKindReadsFromSceneValuesAndWritesBack) {
    Engine e;
    const TypeInfo& t = e.types().add<Everything>("Everything");
    auto& s = e.newScene("t");
    GameObject* lamp = s.createObject("Lamp");
    auto* x = s.createObject("x")->addComponent<Everything>();
    TestResolver r(s);
    const JsonDoc scene = doc(R"({
        "b": true, "i": -3, "f": 2.5, "s": "hi", "v2": [1, 2], "v3": [1, 2, 3], "q": [0, 90, 0],
        "c": "#ff8000", "mode": "Wet", "gearsPower": [0, 1.5, 3], "lamps": [{"ref": "Lamp"}, null],
        "blueLightsOn": {"ref": "Lamp"} })");
    // Each entry's key doubles as the field name, so adding a key to the JSON above is enough to
    // exercise another field.
    for (const JsonValue& v : scene.root()) {
        const FieldInfo* f = t.findField(v.key());
        // Fatal on purpose: the pointer is dereferenced on the next line.
        ASSERT_NE(f, nullptr) << v.key();
        LoadResult res = f->fromJson(*x, v, r);
        EXPECT_TRUE(res.ok()) << v.key() << ": " << res.message;
    }
    EXPECT_TRUE(x->b);
    EXPECT_EQ(x->i, -3);
    EXPECT_FLOAT_EQ(x->f, 2.5f);
    EXPECT_EQ(x->s, "hi");
    EXPECT_EQ(x->v3, Vec3(1, 2, 3));
    // The scene gives the rotation as three angles in degrees. A 90 degree heading turns forward
    // onto +x, so the x component comes out as 1.
    EXPECT_NEAR((x->q * kForward).x, 1.f, 1e-5f);
    // The green byte of #ff8000 is hex 80, which is 128, so the channel is 128 / 255, about 0.502.
    EXPECT_NEAR(x->c.g, 128 / 255.f, 1e-6f);
    EXPECT_EQ(x->mode, Mode::Wet);
    EXPECT_EQ(x->gearsPower.size(), 3u);
    // The null entry keeps its place in the list instead of being dropped, so later entries would
    // keep their indices.
    EXPECT_EQ(x->lamps, (std::vector<Ref<GameObject>>{lamp, nullptr}));
    EXPECT_EQ(x->perModel[1], lamp);
    EXPECT_EQ(x->perModel[0], nullptr);

    Json out;
    t.findField("mode")->toJson(*x, out);
    // Enums are written as their label, not their number, which matches what fromJson accepts.
    EXPECT_EQ(out, "Wet");
    t.findField("gearsPower")->toJson(*x, out);
    // Compared as parsed JSON, so the formatting of the numbers doesn't matter.
    EXPECT_EQ(out, Json::parse("[0, 1.5, 3]"));
}

TEST(Reflect, WrongValuesAreRefusedWithTheirCodeAndLeaveTheFieldAlone) {
    Engine e;
    const TypeInfo& t = e.types().add<Everything>("Everything");
    auto& s = e.newScene("t");
    auto* x = s.createObject("x")->addComponent<Everything>();
    // A value other than the default 0, so a refused read that reset the field would show up in
    // the check after the loop.
    x->i = 5;
    TestResolver r(s);
    // For the int field these cover a fraction, a quoted number and 99999999999, which is beyond
    // the 2147483647 a 32-bit int can hold. A bool does not accept 1, and a Vec3 does not accept
    // two numbers.
    struct Case {
        const char* field;
        const char* value;
        LoadCode code;
    } cases[] = {
        {"i", "2.5", LoadCode::WrongValueType},         {"i", "\"3\"", LoadCode::WrongValueType},
        {"i", "99999999999", LoadCode::WrongValueType}, {"b", "1", LoadCode::WrongValueType},
        {"v3", "[1, 2]", LoadCode::WrongValueType},     {"c", "\"#zz0000\"", LoadCode::WrongValueType},
        {"mode", "\"Snow\"", LoadCode::WrongValueType}, {"gearsPower", "[1, \"x\"]", LoadCode::WrongValueType},
        {"lamps", "[{\"ref\": \"Nowhere\"}]", LoadCode::DanglingReference},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value);
        // The temporary document lives until the end of this full expression, so it is still there
        // while fromJson reads from it.
        LoadResult res = t.findField(c.field)->fromJson(*x, doc(c.value).root(), r);
        EXPECT_EQ(res.code, c.code);
        // Only type errors have to name the field. The dangling case gets its message from
        // TestResolver, which doesn't know which field asked.
        if (c.code == LoadCode::WrongValueType) {
            EXPECT_NE(res.message.find(c.field), std::string::npos) << res.message;
        }
    }
    EXPECT_EQ(x->i, 5);
    EXPECT_TRUE(x->gearsPower.empty()) << "a bad list element leaves no partial list";
}

TEST(Reflect, HandlersTakeTheirArgumentAndPerModelHandlersTheirIndex) {
    Engine e;
    const TypeInfo& t = e.types().add<Everything>("Everything");
    auto& s = e.newScene("t");
    auto* x = s.createObject("x")->addComponent<Everything>();
    EXPECT_EQ(t.findHandler("SetLevel")->arg, ArgKind::Int);
    EXPECT_EQ(t.findHandler("Say")->arg, ArgKind::String);
    EXPECT_EQ(t.findHandler("Reset")->arg, ArgKind::None);
    // The last member is false for a fixed argument: invoke passes the stored 12.
    EventBinding b{x, t.findHandler("SetLevel"), HandlerArg{12}, false};
    b.invoke();
    EXPECT_EQ(x->last, 12);
    // With true the stored argument is empty and the caller supplies one. The float 3.0 has to
    // arrive at the int parameter as 3.
    EventBinding d{x, t.findHandler("SetLevel"), {}, true};
    d.invokeWith(HandlerArg{3.0f});
    EXPECT_EQ(x->last, 3) << "a dynamic binding passes the widget's value";
    EventBinding say{x, t.findHandler("Say"), HandlerArg{std::string("horn")}, false};
    say.invoke();
    EXPECT_EQ(x->lastText, "horn");
    // The argument passed is empty; Pick gets its 2 from the name's place in the handlerArray
    // list.
    t.findHandler("greenpressed")->invoke(*t.findHandler("greenpressed"), *x, {});
    EXPECT_EQ(x->pressedModel, 2);
    EXPECT_EQ(t.findHandler("nothing"), nullptr);
}

TEST(Reflect, ReferenceCardListsFieldsAndHandlersWithKinds) {
    Engine e;
    e.types().add<Everything>("Everything");
    e.types().add<Everything>("EverythingTwin");  // a family shares one class
    std::string card = e.types().referenceCard();
    EXPECT_NE(card.find("Everything  (behaviour)"), std::string::npos);
    EXPECT_NE(card.find("EverythingTwin  (behaviour)"), std::string::npos);
    EXPECT_NE(card.find("field   mode: enum(Road|Field|Wet)"), std::string::npos);
    EXPECT_NE(card.find("field   lamps: list<object>"), std::string::npos);
    EXPECT_NE(card.find("field   greenLightsOn: object"), std::string::npos);
    EXPECT_NE(card.find("handler SetLevel(int)"), std::string::npos);
    // Looking up by class gives the name registered first, even though two names share the class.
    // Looking up by name finds either entry.
    EXPECT_EQ(e.types().find(typeid(Everything))->name, "Everything");
    EXPECT_EQ(e.types().find("EverythingTwin")->cppType, std::type_index(typeid(Everything)));
}

TEST(Reflect, ANameRegisteredTwiceIsAFaultAndOneClassUnderTwoNamesIsNot) {
    Engine e;
    const TypeInfo& first = e.types().add<Everything>("Everything");
    e.types().add<Everything>("EverythingTwin");
    EXPECT_TRUE(e.types().duplicates().empty());
    // Adding a known name returns the existing entry instead of making a second one, and the name
    // is noted in duplicates.
    const TypeInfo& again = e.types().add<Everything>("Everything");
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(e.types().duplicates(), std::vector<std::string>{"Everything"});
}
