#include "platform/setup/PlatformSetup.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/storage/KeyValueStore.h"

namespace tv {

void registerPlatformTypes(TypeRegistry& registry) { (void)registry; }

bool installPlatformServices(Engine& engine, const PlatformOptions& options, std::string& error) {
    std::string storeError;
    auto store = KeyValueStore::open(options.dataDir, &storeError);
    if (!store) {
        error = "cannot open the store in " + options.dataDir + ": " + storeError;
        return false;
    }
    engine.addService(std::move(store));
    return true;
}

ScriptHooks platformScriptHooks(Engine& engine) {
    (void)engine;
    return {};
}

bool platformQuitRequested(Engine& engine) { return engine.quitRequested(); }

bool saveScreenshot(Engine& engine, const std::string& path) {
    (void)engine;
    logWarning("no renderer in this build: screenshot " + path + " not saved");
    return false;
}

}  // namespace tv
