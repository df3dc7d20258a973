#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/JsonDoc.h"
#include "platform/scene_io/ContentSource.h"
#include "platform/scene_io/LoadError.h"

namespace tv {

// Builds scenes from their JSON files (format in FORMAT.md). Two passes: the whole object tree with
// default components first, then every field, so references may point forwards. The scene comes
// back not yet live; Engine::setScene activates it. Any fault means no scene: every fault found is
// appended to `errors` and the result is null. Malformed input of any kind is a fault, never a crash.
//
// One loader may build many scenes; it keeps the prefab files it has read.
class SceneFileLoader {
public:
    SceneFileLoader(Engine& engine, const ContentSource& content);
    ~SceneFileLoader();
    SceneFileLoader(const SceneFileLoader&) = delete;
    SceneFileLoader& operator=(const SceneFileLoader&) = delete;

    // The scene file of a table row.
    std::unique_ptr<Scene> load(const SceneEntry& entry, std::vector<LoadError>& errors);
    // Scene text given directly; `file` names it in faults. Prefabs still come from the content.
    std::unique_ptr<Scene> loadText(std::string_view text, const std::string& file, const std::string& sceneName,
                                    int buildIndex, std::vector<LoadError>& errors);
    // One prefab on its own, as the only root of a scratch scene (validation of unused prefabs).
    std::unique_ptr<Scene> loadPrefab(std::string_view name, std::vector<LoadError>& errors);

    // "prefabs/NAME.json"
    static std::string prefabPath(std::string_view name);

    // Limits that keep hostile files from exhausting stack or memory.
    static constexpr int kMaxObjectDepth = 100;
    static constexpr int kMaxPrefabDepth = 16;
    static constexpr size_t kMaxElements = 200000;  // objects plus components in one scene
    // Lowers the element limit (tests of the limit itself).
    void setElementLimit(size_t n) { elementLimit_ = n; }

    // Content files at least this big are kept parsed in the engine's data folder (when it has
    // one), under "parsed/", tied to their text by a hash: a later start reads them back instead
    // of parsing them again. Not in a browser: its data folder is copied whole to the browser's
    // storage on every save and back at every page start, megabytes that only the store should be.
    static constexpr bool kKeepParsed =
#ifdef TV_WEB
        false;
#else
        true;
#endif
    static constexpr size_t kKeepParsedBytes = 32 * 1024;
    static std::string keptPath(const std::string& dataDir, std::string_view contentPath);

private:
    struct Build;
    struct CachedFile;
    const CachedFile& prefabFile(std::string_view name);
    bool parse(std::string_view text, std::string_view path, JsonDoc& out, LoadError& err) const;

    Engine& engine_;
    const ContentSource& content_;
    std::map<std::string, std::unique_ptr<CachedFile>, std::less<>> prefabs_;
    size_t elementLimit_ = kMaxElements;
};

}  // namespace tv
