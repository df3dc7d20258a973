#pragma once
// Automation script commands that move bodies directly, for tests that must start a drive
// somewhere other than a scene's own start:
//
//   place MARKER PATH [PATH...]   moves PATH to MARKER's world pose; every further PATH (a body
//                                 joined to it, say) is carried along by the same rigid motion, so
//                                 what is joined stays joined. Bodies come to rest where they land.
#include <string>
#include <vector>

namespace tv {

class Engine;

struct PhysicsCommand {
    const char* name;
    int minArgs, maxArgs;
};
const std::vector<PhysicsCommand>& physicsCommands();

// Runs `words` (words[0] is the command). False with `error` set when it fails.
bool runPhysicsCommand(Engine& engine, const std::vector<std::string>& words, std::string& error);

}  // namespace tv
