/*
 * Connects scene loading to startup and to a printed content check, turning the results of
 * SceneTable into text.
 */
#include "platform/setup/ContentSetup.h"

#include <ostream>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/scene_io/SceneTable.h"

namespace tv {

bool installContent(Engine& engine, std::string& error) {
    LoadResult res = installSceneLoader(engine);
    // One good row is enough to go on, even if other rows had faults.
    if (engine.sceneTable().empty()) {
        error = "no scenes in the content's scene table: " + res.message;
        return false;
    }
    return true;
}

bool validateContent(Engine& engine, std::ostream& out) {
    std::vector<LoadError> errors;
    bool ok = validateAll(engine, errors);
    for (const LoadError& e : errors) out << e.text() << "\n";
    // Counts the scenes installed in the engine, not those validateAll() read.
    out << (ok ? "content is valid: " : "content has faults: ") << engine.sceneTable().size() << " scenes, "
        << errors.size() << " faults\n";
    return ok;
}

}  // namespace tv
