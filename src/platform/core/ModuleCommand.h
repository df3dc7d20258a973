#pragma once
// A script command a platform module offers. Each module keeps one table of these; the set-up
// gathers the tables into the script's, so a command's name is written in one row only.
#include <string>
#include <vector>

namespace tv {

class Engine;

struct ModuleCommand {
    const char* name;
    int minArgs, maxArgs;  // checked when the script is read
    // words[0] is the name. False with `error` set when the line cannot be done.
    bool (*run)(Engine& engine, const std::vector<std::string>& words, std::string& error);
};
using ModuleCommands = std::vector<ModuleCommand>;

}  // namespace tv
