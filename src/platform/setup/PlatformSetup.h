#pragma once
#include <string>

#include "platform/automation/Script.h"

namespace tv {

class Engine;
class TypeRegistry;

// Every engine component type a scene may name.
void registerPlatformTypes(TypeRegistry& registry);

// Assets made by the engine's own code (primitive meshes, terrain maps) that scenes name.
void registerPlatformAssets(Engine& engine);

// Store, window, input, audio, adverts and the store's notice for this run, as the engine's
// description says. False with `error` set when something the run cannot do without fails (the
// store's folder cannot be made, say).
bool installPlatformServices(Engine& engine, std::string& error);

// Script commands that need input, UI, adverts or physics.
ScriptCommands platformScriptCommands(Engine& engine);

// True when the platform asked to stop (window closed).
bool platformQuitRequested(Engine& engine);

// Saves the last rendered frame; false headless or on failure.
bool saveScreenshot(Engine& engine, const std::string& path);

}  // namespace tv
