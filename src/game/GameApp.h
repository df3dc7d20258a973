#pragma once
// The application calls the menus make, with a quiet fallback for runs that have no application
// service (tools, tests of the flow alone).
#include <string_view>

namespace tv {

class Engine;

// Quits through the application when there is one, else through the engine.
void quitGame(Engine& engine);
// Opens a web address; the application refuses anything but http and https.
void openAddress(Engine& engine, std::string_view address);

}  // namespace tv
