/*
 * Renders one fault as readable text, and joins a list of faults into one LoadResult that carries
 * the first fault's code.
 */
#include "platform/scene_io/LoadError.h"

namespace tv {

std::string LoadError::text() const {
    std::string s = file.empty() ? std::string("<content>") : file;
    if (line > 0) s += ":" + std::to_string(line) + ":" + std::to_string(column);
    s += ": ";
    s += loadCodeName(code);
    if (!object.empty()) s += " at '" + object + "'";
    if (!field.empty()) s += " field '" + field + "'";
    if (!message.empty()) s += ": " + message;
    return s;
}

LoadResult summarise(const std::vector<LoadError>& errors) {
    if (errors.empty()) return {};
    std::string all;
    for (size_t i = 0; i < errors.size(); ++i) {
        if (i) all += "\n";
        all += errors[i].text();
    }
    // The count goes in front from two faults up, so a lone fault reads exactly as its own text().
    if (errors.size() > 1) all = std::to_string(errors.size()) + " faults:\n" + all;
    return LoadResult::fail(errors.front().code, std::move(all));
}

}  // namespace tv
