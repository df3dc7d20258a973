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

    WiredTest();

    // Attaches a registered type by the name a scene would use.
    Component* add(GameObject* o, std::string_view type);
    template <class T>
    T* add(GameObject* o, std::string_view type) {
        return dynamic_cast<T*>(add(o, type));
    }

    // One shown object per object field of `c`, named like the field.
    std::map<std::string, GameObject*> wire(Component& c);

    static void setAll(const std::map<std::string, GameObject*>& objects, bool shown);

    // As a button's binding would: by the handler's name.
    static void call(Component& c, std::string_view handler, HandlerArg arg = {});

    static std::vector<std::string> shownNames(const std::map<std::string, GameObject*>& objects);
};

// "*Suffix" matches any name ending in Suffix; anything else matches itself only.
bool nameMatches(std::string_view name, std::string_view pattern);
bool anyMatches(std::string_view name, const std::vector<std::string>& patterns);

// One row of a switch behaviour's table: a handler, what it shows, what it hides; everything else
// must be left as it was.
struct SwitchCase {
    std::string handler;
    std::vector<std::string> shows, hides;
};

// Runs each case from an all-shown and from an all-hidden scene and checks every wired object. A
// "*Suffix" pattern stands for the eighteen per-model objects and must find exactly eighteen.
void checkSwitchTable(Component& c, const std::map<std::string, GameObject*>& objects,
                      const std::vector<SwitchCase>& cases);

}  // namespace tv::test
