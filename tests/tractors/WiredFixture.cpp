/*
 * Builds the shared test scene and drives behaviours through their type information, the way a
 * scene would: add finds a type by name, wire fills its object fields, call finds a handler by
 * name. checkSwitchTable combines these helpers, setting every object to a known state before each
 * call and then sorting each one into shown, hidden or untouched. The map made by wire links a
 * field's name to its object throughout.
 */
#include "WiredFixture.h"

namespace tv::test {

WiredTest::WiredTest() {
    // Types must be registered before any add, which looks them up by name.
    registerTractorTypes(engine.types());
    registerVehicleTypes(engine.types());
    scene = &engine.newScene("fixture");
}

Component* WiredTest::add(GameObject* o, std::string_view type) {
    const TypeInfo* t = engine.types().find(type);
    EXPECT_NE(t, nullptr) << type;
    // The expectation does not stop the test, so an unknown type is reported and comes back as
    // null.
    return t ? o->addComponent(*t) : nullptr;
}

std::map<std::string, GameObject*> WiredTest::wire(Component& c) {
    std::map<std::string, GameObject*> out;
    for (const FieldInfo& f : c.type()->fields) {
        if (f.kind() != FieldKind::Object) continue;
        GameObject* o = scene->createObject(f.name);
        f.glue->setObject(f.addr(c), o);
        out[f.name] = o;
    }
    return out;
}

void WiredTest::setAll(const std::map<std::string, GameObject*>& objects, bool shown) {
    for (auto& [name, o] : objects) o->setActive(shown);
}

void WiredTest::call(Component& c, std::string_view handler, HandlerArg arg) {
    const HandlerInfo* h = c.type()->findHandler(handler);
    // A fatal assertion returns from this function only; the calling test carries on.
    ASSERT_NE(h, nullptr) << handler;
    h->invoke(*h, c, arg);
}

std::vector<std::string> WiredTest::shownNames(const std::map<std::string, GameObject*>& objects) {
    std::vector<std::string> out;
    for (auto& [name, o] : objects)
        if (o->activeSelf()) out.push_back(name);
    return out;
}

bool nameMatches(std::string_view name, std::string_view pattern) {
    if (!pattern.empty() && pattern[0] == '*') {
        std::string_view s = pattern.substr(1);
        // The length check must come first: for a shorter name the unsigned subtraction would wrap
        // and substr would throw.
        return name.size() >= s.size() && name.substr(name.size() - s.size()) == s;
    }
    return name == pattern;
}

bool anyMatches(std::string_view name, const std::vector<std::string>& patterns) {
    for (const auto& p : patterns)
        if (nameMatches(name, p)) return true;
    return false;
}

void checkSwitchTable(Component& c, const std::map<std::string, GameObject*>& objects,
                      const std::vector<SwitchCase>& cases) {
    for (const SwitchCase& sc : cases) {
        // Both starts are needed: an object already in the wanted state would hide a handler that
        // does nothing.
        for (bool start : {true, false}) {
            SCOPED_TRACE(sc.handler + (start ? " from all shown" : " from all hidden"));
            WiredTest::setAll(objects, start);
            WiredTest::call(c, sc.handler);
            size_t shown = 0, hidden = 0;
            for (auto& [name, o] : objects) {
                SCOPED_TRACE(name);
                if (anyMatches(name, sc.shows)) {
                    EXPECT_TRUE(o->activeSelf());
                    ++shown;
                } else if (anyMatches(name, sc.hides)) {
                    EXPECT_FALSE(o->activeSelf());
                    ++hidden;
                } else {
                    EXPECT_EQ(o->activeSelf(), start) << "should be left alone";
                }
            }
            // Counting catches a misspelt pattern, which would match nothing: "BackLight",
            // "BackLightOFFbutton" and "*BackLightsOn" must find 1 + 1 + 18 = 20 objects.
            size_t expectShown = 0, expectHidden = 0;
            for (const auto& p : sc.shows) expectShown += p[0] == '*' ? 18 : 1;
            for (const auto& p : sc.hides) expectHidden += p[0] == '*' ? 18 : 1;
            EXPECT_EQ(shown, expectShown);
            EXPECT_EQ(hidden, expectHidden);
        }
    }
}

}  // namespace tv::test
