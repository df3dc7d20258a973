// Feeds arbitrary bytes to the scene loader and the scene table reader. Any crash, leak, sanitizer
// report or escaped exception is a fault; a clean "no scene" is the expected answer to junk.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "TestTypes.h"
#include "platform/scene_io/SceneFileLoader.h"
#include "platform/scene_io/SceneTable.h"

namespace {

struct World {
    tv::Engine engine;
    tv::MemoryContent content;
    World() {
        tv::test::registerTestTypes(engine);
        content.set("prefabs/wheel.json",
                    R"({"name": "Wheel", "components": [{"type": "Wheel"}], "children": [{"name": "Hub"}]})");
        content.set("prefabs/rig.json",
                    R"({"name": "Rig", "components": [{"type": "Brakes", "fields": {"BLWC": {"ref": "W"}}}],
                                            "children": [{"prefab": "wheel", "name": "W"}]})");
        content.set("prefabs/loop.json", R"({"name": "L", "children": [{"prefab": "loop"}]})");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // A leading '!' makes the input a scene table instead of a scene.
    if (!text.empty() && text.front() == '!') {
        world.content.set("build.json", std::string(text.substr(1)));
        std::vector<tv::SceneEntry> table;
        std::vector<tv::LoadError> errors;
        tv::readSceneTable(world.content, table, errors);
        for (const tv::LoadError& e : errors) (void)e.text();
        return 0;
    }
    tv::SceneFileLoader loader(world.engine, world.content);
    loader.setElementLimit(20000);
    std::vector<tv::LoadError> errors;
    auto scene = loader.loadText(text, "fuzz.json", "Fuzz", -1, errors);
    for (const tv::LoadError& e : errors) (void)e.text();
    if (scene) world.engine.setScene(std::move(scene));  // wake what loaded, then drop it next time
    return 0;
}
