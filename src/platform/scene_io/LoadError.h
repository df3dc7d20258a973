#pragma once
#include <string>
#include <vector>

#include "platform/core/Reflect.h"

namespace tv {

// One fault found while reading a scene, a prefab or the scene table. Tools and tests look at the
// code and the location; people read text().
struct LoadError {
    LoadCode code = LoadCode::Ok;
    std::string file;    // relative to the content folder, as the scene table or a prefab names it
    std::string object;  // path of the object from the scene root; empty for whole-file faults
    std::string field;   // "Type.field" for a component field, the key for an object's own keys
    std::string message;
    int line = 0;  // only malformed JSON has a position; 1-based
    int column = 0;

    // "scenes/home.json: UnknownField at 'Door' field 'Latch.forse': ..." on one line.
    std::string text() const;
};

// The first fault's code with every fault's text, one per line; Ok when there are none.
LoadResult summarise(const std::vector<LoadError>& errors);

}  // namespace tv
