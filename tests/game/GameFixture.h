#pragma once
// An engine with an in-memory store, the game's scene table and a loader that makes empty scenes,
// so handlers can be pressed and the scene that follows checked by its build index.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GameFlowTypes.h"
#include "game/GameScenes.h"
#include "game/StorageKeys.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/storage/KeyValueStore.h"

namespace tv::test {

inline EngineDesc gameDesc(bool developmentBuild) {
    EngineDesc d;
    d.developmentBuild = developmentBuild;
    return d;
}

class GameTest : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60;

    explicit GameTest(bool developmentBuild = true) : engine(gameDesc(developmentBuild)) {
        registerGameFlowTypes(engine.types());
        kv = &engine.addService(KeyValueStore::openInMemory());
        std::vector<SceneEntry> table;
        for (const GameScene& s : kGameScenes)
            table.push_back({s.buildIndex, std::string(s.name), "scenes/" + std::string(s.name) + ".json"});
        engine.setSceneTable(std::move(table));
        engine.setSceneLoader([](Engine& e, const SceneEntry& entry, LoadResult&) {
            return std::make_unique<Scene>(e, entry.name, entry.buildIndex);
        });
        engine.newScene("Fixture");
    }

    // In the current scene, which a handler's load may have replaced.
    GameObject* make(const std::string& name, GameObject* parent = nullptr) {
        return engine.scene()->createObject(name, parent);
    }

    // A registered handler by its scene name, called as a button would.
    void press(Component& c, const std::string& handler) {
        const TypeInfo* t = engine.types().find(c.type() ? std::string_view(c.type()->name) : std::string_view());
        if (!t) t = findByCpp(c);
        ASSERT_NE(t, nullptr);
        const HandlerInfo* h = t->findHandler(handler);
        ASSERT_NE(h, nullptr) << "no handler " << handler;
        h->invoke(*h, c, HandlerArg{});
    }

    // Build index of the scene after the frame's deferred load; -1 when nothing loaded.
    int sceneAfterFrame() {
        Scene* before = engine.scene();
        engine.frame(kFrame);
        return engine.scene() == before ? -1 : engine.scene()->buildIndex();
    }

    void keyDown(int key) {
        Input::of(engine).pushEvent({InputEventType::KeyDown, key});
    }
    void keyUp(int key) { Input::of(engine).pushEvent({InputEventType::KeyUp, key}); }

    GameStore store() { return GameStore(*kv); }

    Engine engine;
    KeyValueStore* kv = nullptr;

private:
    const TypeInfo* findByCpp(const Component& c) const { return engine.types().find(std::type_index(typeid(c))); }
};

}  // namespace tv::test
