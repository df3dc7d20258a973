#pragma once
// Who drives the frames. A desktop run loops until `frame` returns false; in a browser the page's
// animation frames call `frame` instead, since a loop that never returns would freeze the tab.
// Either way `finish` runs once after the last frame and gives the exit code.
#include <functional>

namespace tv {

// Returns what `finish` returns on a desktop; in a browser it does not return.
int runMainLoop(std::function<bool()> frame, std::function<int()> finish);

}  // namespace tv
