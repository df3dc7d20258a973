#pragma once
#include <string>

namespace tv {

// Where the player's store lives: the --data-dir flag value when one was given, else
// $TILLVERRA_DATA_DIR, else the desktop per-user data folder ($XDG_DATA_HOME/Tillverra/,
// falling back to ~/.local/share/Tillverra/), the same place SDL_GetPrefPath would pick.
// The folder is created when missing. Returns an empty string when no folder can be found
// or created (no home directory, permission denied).
std::string resolveDataDir(const std::string& flagValue);

}  // namespace tv
