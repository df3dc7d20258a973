#pragma once
// A small scene built in code: a host object carrying the behaviour under test, and one plain
// object per object field, named like the field and wired into it. Checks then speak in the
// scene's own field names.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "tractors/TractorTypes.h"
#include "vehicle/VehicleTypes.h"

namespace tv::test {

class WiredTest : public ::testing::Test {
public:
    Engine engine;
    Scene* scene = nullptr;

    WiredTest() {
        registerTractorTypes(engine.types());
        registerVehicleTypes(engine.types());
        scene = &engine.newScene("fixture");
    }

    // Attaches a registered type by the name a scene would use.
    Component* add(GameObject* o, std::string_view type) {
        const TypeInfo* t = engine.types().find(type);
        EXPECT_NE(t, nullptr) << type;
        return t ? o->addComponent(*t) : nullptr;
    }
    template <class T>
    T* add(GameObject* o, std::string_view type) {
        return dynamic_cast<T*>(add(o, type));
    }

    // One shown object per object field of `c`, named like the field.
    std::map<std::string, GameObject*> wire(Component& c) {
        std::map<std::string, GameObject*> out;
        for (const FieldInfo& f : c.type()->fields) {
            if (f.kind() != FieldKind::Object) continue;
            GameObject* o = scene->createObject(f.name);
            f.glue->setObject(f.addr(c), o);
            out[f.name] = o;
        }
        return out;
    }

    static void setAll(const std::map<std::string, GameObject*>& objects, bool shown) {
        for (auto& [name, o] : objects) o->setActive(shown);
    }

    // As a button's binding would: by the handler's name.
    static void call(Component& c, std::string_view handler, HandlerArg arg = {}) {
        const HandlerInfo* h = c.type()->findHandler(handler);
        ASSERT_NE(h, nullptr) << handler;
        h->invoke(*h, c, arg);
    }

    static std::vector<std::string> shownNames(const std::map<std::string, GameObject*>& objects) {
        std::vector<std::string> out;
        for (auto& [name, o] : objects)
            if (o->activeSelf()) out.push_back(name);
        return out;
    }
};

// "*Suffix" matches any name ending in Suffix; anything else matches itself only.
inline bool nameMatches(std::string_view name, std::string_view pattern) {
    if (!pattern.empty() && pattern[0] == '*') {
        std::string_view s = pattern.substr(1);
        return name.size() >= s.size() && name.substr(name.size() - s.size()) == s;
    }
    return name == pattern;
}

inline bool anyMatches(std::string_view name, const std::vector<std::string>& patterns) {
    for (const auto& p : patterns)
        if (nameMatches(name, p)) return true;
    return false;
}

// One row of a switch behaviour's table: a handler, what it shows, what it hides; everything else
// must be left as it was.
struct SwitchCase {
    std::string handler;
    std::vector<std::string> shows, hides;
};

// Runs each case from an all-shown and from an all-hidden scene and checks every wired object. A
// "*Suffix" pattern stands for the eighteen per-model objects and must find exactly eighteen.
inline void checkSwitchTable(Component& c, const std::map<std::string, GameObject*>& objects,
                             const std::vector<SwitchCase>& cases) {
    for (const SwitchCase& sc : cases) {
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
            size_t expectShown = 0, expectHidden = 0;
            for (const auto& p : sc.shows) expectShown += p[0] == '*' ? 18 : 1;
            for (const auto& p : sc.hides) expectHidden += p[0] == '*' ? 18 : 1;
            EXPECT_EQ(shown, expectShown);
            EXPECT_EQ(hidden, expectHidden);
        }
    }
}

}  // namespace tv::test
