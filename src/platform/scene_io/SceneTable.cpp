/*
 * Turns the scene table into SceneEntry rows, hands them to the engine together with a loader, and
 * checks a whole content folder. readSceneTable() collects faults and keeps the good rows, which
 * lets installSceneLoader() run with a partly faulty table and validateAll() carry on to the
 * scenes. Both build a SceneFileLoader over the same content the table came from; the installed
 * one lives as long as the engine's loader callback, the validating one for a single call. Faults
 * travel as LoadError lists and are folded into one LoadResult only at the engine's side.
 */
#include "platform/scene_io/SceneTable.h"

#include <set>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/scene_io/JsonText.h"
#include "platform/scene_io/SceneFileLoader.h"

#ifndef TV_CONTENT_DIR
// Fallback when the build defines no folder. It is a relative path, so what it refers to depends
// on the working directory.
#define TV_CONTENT_DIR "content"
#endif

namespace tv {

namespace {

LoadError tableFault(LoadCode code, std::string field, std::string message) {
    LoadError e;
    e.code = code;
    e.file = kSceneTableFile;
    e.field = std::move(field);
    e.message = std::move(message);
    return e;
}

}  // namespace

bool readSceneTable(const ContentSource& content, std::vector<SceneEntry>& table, std::vector<LoadError>& errors) {
    // The caller's list may already hold faults, so success means that this call added none, not
    // that the list is empty.
    const size_t before = errors.size();
    // Cleared before anything can fail: an unreadable table leaves no rows, which is what
    // installContent() tests for.
    table.clear();
    std::optional<std::string> text = content.read(kSceneTableFile);
    if (!text) {
        errors.push_back(tableFault(LoadCode::MissingFile, "", "no scene table (build.json) in the content folder"));
        return false;
    }
    JsonDoc parsed;
    LoadError parseError;
    if (!JsonText::parse(*text, parsed, parseError)) {
        parseError.file = kSceneTableFile;
        errors.push_back(std::move(parseError));
        return false;
    }
    const JsonValue& doc = parsed.root();
    if (!doc.is_array()) {
        errors.push_back(tableFault(
            LoadCode::WrongValueType, "",
            "the scene table is a list of {\"index\", \"name\", \"file\"}, got " + std::string(doc.type_name())));
        return false;
    }
    for (size_t i = 0; i < doc.size(); ++i) {
        const JsonValue& row = doc[i];
        const std::string at = "[" + std::to_string(i) + "]";
        if (!row.is_object()) {
            errors.push_back(tableFault(LoadCode::WrongValueType, at,
                                        "needs {\"index\", \"name\", \"file\"}, got " + std::string(row.type_name())));
            continue;
        }
        SceneEntry e;
        bool good = true, hasIndex = false, hasName = false, hasFile = false;
        for (auto it = row.begin(); it != row.end(); ++it) {
            const std::string_view k = it->key();
            // Keys starting with '_' are comments. The empty() test must come first, since front()
            // on an empty view is undefined; an empty key goes on to be reported as unknown.
            if (!k.empty() && k.front() == '_') continue;
            if (k == "index") {
                hasIndex = true;
                // Signed and unsigned numbers are range-checked separately, each through its own
                // accessor, before the cast to int. 2147483647 is accepted, 2147483648 and -1 are
                // faults.
                if (it->is_number_integer() && !it->is_number_unsigned() && it->asInt64() >= 0 &&
                    it->asInt64() <= INT32_MAX)
                    e.buildIndex = int(it->asInt64());
                else if (it->is_number_unsigned() && it->asUint64() <= uint64_t(INT32_MAX))
                    e.buildIndex = int(it->asUint64());
                else {
                    errors.push_back(tableFault(LoadCode::WrongValueType, at + ".index", "needs a whole number >= 0"));
                    good = false;
                }
            } else if (k == "name") {
                hasName = true;
                if (it->is_string() && !it->str().empty())
                    e.name = std::string(it->str());
                else {
                    errors.push_back(tableFault(LoadCode::WrongValueType, at + ".name", "needs a non-empty string"));
                    good = false;
                }
            } else if (k == "file") {
                hasFile = true;
                if (it->is_string() && ContentSource::safePath(it->str()))
                    e.file = std::string(it->str());
                else {
                    errors.push_back(tableFault(LoadCode::WrongValueType, at + ".file",
                                                "needs a path inside the content folder, like \"scenes/home.json\""));
                    good = false;
                }
            } else {
                errors.push_back(
                    tableFault(LoadCode::UnknownField, at + "." + std::string(k), "unknown key '" + std::string(k) + "' in a table row"));
                good = false;
            }
        }
        // The has flags are set even when the value is bad, so {"index": -1, "name": "A", "file":
        // "a.json"} gives one fault about the index and not a second one about a missing key.
        if (!hasIndex || !hasName || !hasFile) {
            errors.push_back(tableFault(LoadCode::WrongValueType, at, "a row needs \"index\", \"name\" and \"file\""));
            good = false;
        }
        if (!good) continue;
        bool duplicate = false;
        // Compares with accepted rows only, so the first row to use an index or name keeps it and
        // a faulty row reserves nothing. There is no early exit: a row sharing its index with one
        // scene and its name with another gets two faults.
        for (const SceneEntry& other : table) {
            if (other.buildIndex == e.buildIndex) {
                errors.push_back(tableFault(LoadCode::DuplicateBuildIndex, at + ".index",
                                            "build index " + std::to_string(e.buildIndex) + " is both \"" + other.name +
                                                "\" and \"" + e.name + "\""));
                duplicate = true;
            } else if (other.name == e.name) {
                errors.push_back(tableFault(LoadCode::DuplicateBuildIndex, at + ".name",
                                            "scene name \"" + e.name + "\" is both index " +
                                                std::to_string(other.buildIndex) + " and " +
                                                std::to_string(e.buildIndex)));
                duplicate = true;
            }
        }
        if (!duplicate) table.push_back(std::move(e));
    }
    return errors.size() == before;
}

std::string contentDirOf(const Engine& engine) {
    return engine.desc().contentDir.empty() ? std::string(TV_CONTENT_DIR) : engine.desc().contentDir;
}

LoadResult installSceneLoader(Engine& engine) {
    return installSceneLoader(engine, std::make_shared<DirectoryContent>(contentDirOf(engine)));
}

// The return value of readSceneTable() is not needed because the errors list decides the result.
// The good rows and the loader are installed before that result is worked out, so a failed result
// still leaves a working loader.
LoadResult installSceneLoader(Engine& engine, std::shared_ptr<const ContentSource> content) {
    std::vector<SceneEntry> table;
    std::vector<LoadError> errors;
    readSceneTable(*content, table, errors);
    engine.setSceneTable(std::move(table));
    // One loader for the run: a prefab file is read once however many scenes use it. The loader
    // goes before the content it reads.
    struct Kept {
        std::shared_ptr<const ContentSource> content;
        SceneFileLoader loader;
        // Members are built in declaration order, so content is already filled when the loader
        // takes a reference to it. Swapping the two members would dereference an empty pointer.
        Kept(Engine& e, std::shared_ptr<const ContentSource> c) : content(std::move(c)), loader(e, *content) {}
    };
    auto kept = std::make_shared<Kept>(engine, content);
    // The callback shares ownership of kept, which keeps loader and content alive for as long as
    // the callback exists. Faults are gathered afresh for each load, so one bad scene does not
    // fail the next.
    engine.setSceneLoader([kept](Engine&, const SceneEntry& entry, LoadResult& result) -> std::unique_ptr<Scene> {
        std::vector<LoadError> faults;
        std::unique_ptr<Scene> scene = kept->loader.load(entry, faults);
        result = summarise(faults);
        if (!result.ok()) scene.reset();
        return scene;
    });
    LoadResult r = summarise(errors);
    if (!r.ok()) logError("scene table: " + r.message);
    return r;
}

bool validateAll(Engine& engine, std::vector<LoadError>& errors) {
    DirectoryContent content(contentDirOf(engine));
    return validateAll(engine, content, errors);
}

bool validateAll(Engine& engine, const ContentSource& content, std::vector<LoadError>& errors) {
    std::vector<LoadError> found;
    std::vector<SceneEntry> table;
    readSceneTable(content, table, found);
    // Without a table the missing file is the one fault worth telling. A table that exists but
    // yields no scene 0, even because it could not be parsed, also gets the fault below.
    bool hasTable = found.empty() || found.front().code != LoadCode::MissingFile;
    if (hasTable) {
        bool hasHome = false;
        for (const SceneEntry& e : table) hasHome |= e.buildIndex == 0;
        if (!hasHome)
            found.push_back(
                tableFault(LoadCode::UnknownScene, "", "no scene with build index 0, where the game starts"));
    }
    SceneFileLoader loader(engine, content);
    // The built scenes are dropped at once; only the faults matter.
    for (const SceneEntry& e : table) loader.load(e, found);
    const std::string prefix = "prefabs/", suffix = ".json";
    for (const std::string& path : content.list("prefabs", suffix)) {
        // Cuts the folder and extension off: "prefabs/coin.json" has 17 characters, less 8 and 5
        // leaves "coin", the form prefabPath() turns back into a path.
        std::string name = path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
        loader.loadPrefab(name, found);
    }
    // A prefab used in several places reports the same fault from each; say it once.
    std::set<std::string> seen;
    // The set starts empty, so duplicates are dropped among the faults found here, without regard
    // to those the caller passed in.
    const size_t before = errors.size();
    for (LoadError& e : found)
        if (seen.insert(e.text()).second) errors.push_back(std::move(e));
    return errors.size() == before;
}

}  // namespace tv
