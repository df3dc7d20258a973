#pragma once
#include <string>

#include "platform/core/Math.h"

#include "platform/automation/Script.h"

namespace tv {

class Engine;
class TypeRegistry;

// What the command line decides about the platform.
struct PlatformOptions {
    bool headless = false;
    bool windowed = false;
    bool mouseAsTouch = true;
    std::string ads = "fill";        // fill | fail | off
    std::string screenshot;          // save the last frame here
    std::string dataDir;             // resolved store folder
    int width = 0, height = 0;       // window (or headless screen) size; 0: the default 1280x720
    // Screen edges a notch or rounded corners cover, in pixels: left, bottom, right, top.
    Vec4 safeInsets{0};
    int quality = -1;                // start-up quality level; -1: the engine's own choice
    bool vsync = true;
    bool hiddenWindow = false;       // benchmarks draw into a window nobody sees
};

// Every engine component type a scene may name.
void registerPlatformTypes(TypeRegistry& registry);

// Assets made by the engine's own code (primitive meshes, terrain maps) that scenes name.
void registerPlatformAssets(Engine& engine);

// Store, input, audio, window and adverts for this run. False with `error` set when something
// the run cannot do without fails (the store's folder cannot be made, say).
bool installPlatformServices(Engine& engine, const PlatformOptions& options, std::string& error);

// Script commands that need input, UI, adverts or physics.
ScriptCommands platformScriptCommands(Engine& engine);

// True when the platform asked to stop (window closed).
bool platformQuitRequested(Engine& engine);

// Saves the last rendered frame; false headless or on failure.
bool saveScreenshot(Engine& engine, const std::string& path);

}  // namespace tv
