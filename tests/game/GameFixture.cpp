/*
 * Builds an engine whose scenes load empty, so a handler's scene change can be followed without
 * scene files. The constructor registers the types, then the store, then the scene table and
 * loader, and ends in a scene named Fixture. press finds a handler through the type registry, and
 * sceneAfterFrame runs one frame to see what it loaded.
 */
#include "GameFixture.h"

#include <typeindex>

namespace tv::test {

GameTest::GameTest(bool developmentBuild) : GameTest(KeyValueStore::openInMemory(), developmentBuild) {}

GameTest::GameTest(std::unique_ptr<KeyValueStore> store, bool developmentBuild) : engine(gameDesc(developmentBuild)) {
    registerGameFlowTypes(engine.types());
    kv = &engine.addService(std::move(store));
    std::vector<SceneEntry> table;
    for (const GameScene& s : kGameScenes)
        table.push_back({s.buildIndex, std::string(s.name), "scenes/" + std::string(s.name) + ".json"});
    engine.setSceneTable(std::move(table));
    engine.setSceneLoader([](Engine& e, const SceneEntry& entry, LoadResult&) {
        return std::make_unique<Scene>(e, entry.name, entry.buildIndex);
    });
    engine.newScene("Fixture");
}

void GameTest::press(Component& c, const std::string& handler) {
    const TypeInfo* t = engine.types().find(c.type() ? std::string_view(c.type()->name) : std::string_view());
    // A component that carries no type is looked up by its C++ class instead.
    if (!t) t = findByCpp(c);
    ASSERT_NE(t, nullptr);
    const HandlerInfo* h = t->findHandler(handler);
    ASSERT_NE(h, nullptr) << "no handler " << handler;
    h->invoke(*h, c, HandlerArg{});
}

int GameTest::sceneAfterFrame() {
    Scene* before = engine.scene();
    engine.frame(kFrame);
    return engine.scene() == before ? -1 : engine.scene()->buildIndex();
}

const TypeInfo* GameTest::findByCpp(const Component& c) const { return engine.types().find(std::type_index(typeid(c))); }

}  // namespace tv::test
