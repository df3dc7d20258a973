#pragma once
// Who drives the frames. A desktop run loops until `frame` returns false; in a browser the page's
// animation frames call `frame` instead, since a loop that never returns would freeze the tab.
// Either way `finish` runs once after the last frame and gives the exit code.
#include <functional>
#include <string>

namespace tv {

class Engine;

// In a browser a level's files arrive when the level is chosen: a scene asked for waits for them
// (the current one running, the page showing the download) and, when the download fails, the page
// offers to try again or to stay where the player was. Elsewhere every file is there: nothing to do.
void installContentOnDemand(Engine& engine);

// Returns what `finish` returns on a desktop; in a browser it does not return, and the exit code
// is printed as "NAME: exit code N".
int runMainLoop(std::string name, std::function<bool()> frame, std::function<int()> finish);

}  // namespace tv
