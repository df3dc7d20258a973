#pragma once
#include <string>

namespace tv {

// How a game names its data folder: the folder under the per-user data folder, and the environment
// variable that points somewhere else instead. A player's progress is found by these, so a game
// keeps them once it has shipped.
struct DataDirNames {
    std::string folder;
    std::string variable;
};

// Where the player's store lives: the --data-dir flag value when one was given, else
// $<variable>, else the desktop per-user data folder ($XDG_DATA_HOME/<folder>/, falling back to
// ~/.local/share/<folder>/), the same place SDL_GetPrefPath would pick.
// The folder is created when missing. Returns an empty string when no folder can be found
// or created (no home directory, permission denied).
std::string resolveDataDir(const DataDirNames& names, const std::string& flagValue);

}  // namespace tv
