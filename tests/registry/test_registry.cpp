// Walks every registered type: it constructs, every field survives default -> scene value -> back,
// every handler can be called through its binding, and the names scenes rely on exist.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>

#include "GameTypes.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/setup/PlatformSetup.h"

using namespace tv;

namespace {
// References come back empty; only value kinds are compared.
struct NullResolver : RefResolver {
    // A default LoadResult counts as success in the round trip, so a reference field passes its
    // ok() check while the target stays null.
    LoadResult object(const JsonValue&, GameObject*& out) override {
        out = nullptr;
        return {};
    }
    LoadResult component(const JsonValue&, std::type_index, bool (*)(const Component&), Component*& out) override {
        out = nullptr;
        return {};
    }
    LoadResult asset(const JsonValue&, std::type_index, Asset*& out) override {
        out = nullptr;
        return {};
    }
    LoadResult event(const JsonValue&, EventBinding& out) override {
        out = {};
        return {};
    }
};
}  // namespace

// For each type, one object keeps its defaults and is written out field by field; a second one
// reads that JSON and writes it again. Comparing the two JSON values rather than the members lets
// one loop serve fields of different C++ types.
TEST(Registry, EveryTypeConstructsAndEveryFieldRoundTrips) {
    Engine engine;
    registerPlatformTypes(engine.types());
    registerGameTypes(engine.types());
    // Without this an empty registry would pass, since the loop below would have nothing to check.
    ASSERT_FALSE(engine.types().all().empty());
    for (const std::string& name : engine.types().duplicates()) ADD_FAILURE() << name << " is registered twice";
    NullResolver resolver;
    for (auto& t : engine.types().all()) {
        SCOPED_TRACE(t->name);
        auto a = t->create();
        auto b = t->create();
        // Fatal, because the next line dereferences the object.
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->type(), t.get());
        std::set<std::string> fieldNames;
        for (const FieldInfo& f : t->fields) {
            SCOPED_TRACE(f.name);
            // insert() gives false in second when the name is already in the set, so the later of
            // two equal names is the one reported.
            EXPECT_TRUE(fieldNames.insert(f.name).second) << "field named twice";
            EXPECT_FALSE(f.kindText(&engine.types()).empty());
            Json value;
            f.toJson(*a, value);
            // Read back as a scene file gives it to the loader.
            JsonDoc read;
            // The value goes through text and back, so what dumping and parsing do to a number or
            // string is part of the check. Bad text ends the test before root() is used.
            ASSERT_TRUE(JsonDoc::read(value.dump(), read)) << value.dump();
            // The same object takes the fields in turn, so each load runs on top of the ones
            // before it.
            LoadResult res = f.fromJson(*b, read.root(), resolver);
            EXPECT_TRUE(res.ok()) << res.message << " for " << value.dump();
            Json again;
            f.toJson(*b, again);
            EXPECT_EQ(value, again);
        }
        std::set<std::string> handlerNames;
        for (const HandlerInfo& h : t->handlers) {
            EXPECT_TRUE(handlerNames.insert(h.name).second) << "handler named twice: " << h.name;
            EXPECT_NE(h.invoke, nullptr) << h.name;
            // The lookup must return this very entry. If two handlers shared a name, one address
            // would come back for both and at least one of them would fail here.
            EXPECT_EQ(t->findHandler(h.name), &h);
        }
    }
}

TEST(Registry, TheTypesScenesNameExist) {
    Engine engine;
    registerPlatformTypes(engine.types());
    registerGameTypes(engine.types());
    // Scenes name these exactly; a rename breaks scenes, so it breaks here first.
    const char* required[] = {
        // engine
        "Rigidbody", "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "WheelCollider",
        "HingeJoint", "SpringJoint", "Terrain", "Camera", "Light", "MeshRenderer", "Canvas", "RectTransform",
        "Image", "Text", "Button", "Toggle", "Slider", "PointerEventRelay", "AxisButton", "AudioSource",
        "AudioListener", "Animator",
        // tractors and drivetrain
        "TractorSelection", "Gareone", "Garetwo", "Garethree", "Garefour", "Garesbox", "HandRace", "GareBox",
        "Steering", "Brakes", "MeshRotater", "Centermass", "HeadLights", "HeadLightsOnOff", "BackLights",
        "ReverseLights", "FlashLight", "Trailer", "TraleeEngine", "BigFourtyreTrolly", "SmallTwoTyreTrolly",
        // cameras
        "CameraOpareter", "FallowCamera", "DriverCamera", "CameraManager", "OrbitCamera", "DragOrbitCamera",
        "DragTrollyOrbitCamera", "OrbitCampossition", "OrbitLeftRotare", "OrbitRightRotation", "TouchCamRotate",
        // game flow
        "MainUtility", "HomeButtons", "AdsScript", "LoadingShowing", "MainMenu", "Passmission",
        "MissionPassWithTrailer", "Unloadarea", "Collutionfailed", "ArrowLookAt", "ArrowLookAtTwo", "StartButton",
        "NextLevelAd",
    };
    // find() gives null for an unknown name. EXPECT rather than ASSERT lets one run list every
    // missing type.
    for (const char* name : required) EXPECT_NE(engine.types().find(name), nullptr) << name;
}
