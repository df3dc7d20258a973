#include "game/GameApp.h"

#include <string>

#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace tv {

void quitGame(Engine& engine) {
    if (Application* app = engine.service<Application>()) app->quit();
    else engine.quit();
}

void openAddress(Engine& engine, std::string_view address) {
    if (Application* app = engine.service<Application>()) app->openUrl(address);
    else logWarning("no application to open " + std::string(address));
}

}  // namespace tv
