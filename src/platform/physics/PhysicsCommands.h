#pragma once
// Automation script commands that move bodies directly, for tests that must start a drive
// somewhere other than a scene's own start:
//
//   place MARKER PATH [PATH...]   moves PATH to MARKER's world pose; every further PATH (a body
//                                 joined to it, say) is carried along by the same rigid motion, so
//                                 what is joined stays joined. Bodies come to rest where they land.
#include <string>
#include <vector>

#include "platform/core/ModuleCommand.h"

namespace tv {

const ModuleCommands& physicsCommands();

}  // namespace tv
