#include "platform/setup/PlatformSetup.h"

#include "platform/anim/RegisterAnim.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/RegisterAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/storage/KeyValueStore.h"

namespace tv {

void registerPlatformTypes(TypeRegistry& registry) {
    registerAudioTypes(registry);
    registerAnimTypes(registry);
}

void registerPlatformAssets(Engine& engine) { registerAudioClips(engine.assets()); }

bool installPlatformServices(Engine& engine, const PlatformOptions& options, std::string& error) {
    std::string storeError;
    auto store = KeyValueStore::open(options.dataDir, &storeError);
    if (!store) {
        error = "cannot open the store in " + options.dataDir + ": " + storeError;
        return false;
    }
    engine.addService(std::move(store));
    engine.addService(std::make_unique<AudioDevice>(engine));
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
