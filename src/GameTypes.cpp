/*
 * Gathers the game's set-up into three entry points. The type and asset calls only forward: one
 * passes the registry to each gameplay folder in turn, the other hands the game's sound list to
 * the engine's assets. The service call gives the engine newly made services to own, then seeds
 * first-run settings if the engine has a key-value store.
 */
#include "GameTypes.h"

#include <memory>

#include "cameras/CameraTypes.h"
#include "game/CareerTypes.h"
#include "game/GameFlowTypes.h"
#include "game/HouseAdvert.h"
#include "game/MainUtility.h"
#include "game/SettingsEffects.h"
#include "game/StorageKeys.h"
#include "game/TractorChoice.h"
#include "game/audio/GameSounds.h"
#include "game/bot/BotTypes.h"
#include "game/bot/PanelBot.h"
#include "implements/ImplementTypes.h"
#include "platform/audio/RegisterAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/TypeRegistry.h"
#include "tractors/TractorTypes.h"
#include "vehicle/VehicleTypes.h"

namespace tv {

void registerGameTypes(TypeRegistry& registry) {
    registerVehicleTypes(registry);
    registerTractorTypes(registry);
    registerImplementTypes(registry);
    registerGameFlowTypes(registry);
    registerCameraTypes(registry);
    registerBotTypes(registry);
    registerCareerTypes(registry);
}

void registerGameAssets(Engine& engine) { registerAudioClips(engine.assets(), gameSounds()); }

void installGameServices(Engine& engine) {
    // The type is spelled out because the pointer alone would name PanelBot, not Autopilot.
    engine.addService<Autopilot>(std::make_unique<PanelBot>(engine));
    engine.addService(std::make_unique<SettingsEffects>(engine));
    engine.addService(std::make_unique<RunMemory>());
    installHouseAdvert(engine);
    // Before the first scene, whichever it is: a shared level link opened first must not meet a
    // store without defaults (no ambience, no view distance).
    if (KeyValueStore* kv = GameStore::of(engine)) MainUtility::seedFirstRunIfNeeded(*kv);
}

}  // namespace tv
