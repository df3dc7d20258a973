#pragma once
// The scene table (content/build.json) and the engine's scene loading on top of it.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene_io/ContentSource.h"
#include "platform/scene_io/LoadError.h"

namespace tv {

inline constexpr const char* kSceneTableFile = "build.json";

// Reads the table: [{"index": 0, "name": "Home", "file": "scenes/home.json"}, ...]. Rows with faults
// are left out and reported (a repeated index or name is DuplicateBuildIndex). True when no fault.
bool readSceneTable(const ContentSource& content, std::vector<SceneEntry>& table, std::vector<LoadError>& errors);

// The content folder an engine reads: EngineDesc::contentDir, or the build's own content folder.
std::string contentDirOf(const Engine& engine);

// Sets the engine's scene table from build.json and a loader that builds scenes from the same
// content. A scene with any fault is not entered (Engine::loadSceneNow keeps the current scene and
// logs every fault). A faulty table is logged and returned; its good rows are still installed.
LoadResult installSceneLoader(Engine& engine);
LoadResult installSceneLoader(Engine& engine, std::shared_ptr<const ContentSource> content);

// Strict check of all content: the table, every scene in it, and every prefab under prefabs/ on its
// own. Appends each distinct fault; true when there are none.
bool validateAll(Engine& engine, std::vector<LoadError>& errors);
bool validateAll(Engine& engine, const ContentSource& content, std::vector<LoadError>& errors);

}  // namespace tv
