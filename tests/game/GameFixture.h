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

    explicit GameTest(bool developmentBuild = true);
    // With this store instead of the in-memory one (a file store, for what reaches the disk).
    explicit GameTest(std::unique_ptr<KeyValueStore> store, bool developmentBuild = true);

    // In the current scene, which a handler's load may have replaced.
    GameObject* make(const std::string& name, GameObject* parent = nullptr) {
        return engine.scene()->createObject(name, parent);
    }

    // A registered handler by its scene name, called as a button would.
    void press(Component& c, const std::string& handler);

    // Build index of the scene after the frame's deferred load; -1 when nothing loaded.
    int sceneAfterFrame();

    void keyDown(int key) {
        Input::of(engine).pushEvent({InputEventType::KeyDown, key});
    }
    void keyUp(int key) { Input::of(engine).pushEvent({InputEventType::KeyUp, key}); }

    GameStore store() { return GameStore(*kv); }

    Engine engine;
    KeyValueStore* kv = nullptr;

private:
    const TypeInfo* findByCpp(const Component& c) const;
};

}  // namespace tv::test
