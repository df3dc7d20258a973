/*
 * Assembles the platform layer on an engine: the types and assets that scenes refer to, the
 * services, and the commands a script may use. installPlatformServices() opens the store and the
 * window first, because later services are built on the references they give. The script commands
 * act on the engine, some of them through its Input service, so the services must be in place
 * before a script runs.
 */
#include "platform/setup/PlatformSetup.h"

#include <cmath>
#include <cstdlib>

#include "platform/ads/Ads.h"
#include "platform/ads/RegisterAds.h"
#include "platform/anim/RegisterAnim.h"
#include "platform/app/Application.h"
#include "platform/app/SafeArea.h"
#include "platform/render/RenderService.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/RegisterAudio.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/input/Input.h"
#include "platform/input/Keys.h"
#include "platform/input/RegisterInput.h"
#include "platform/physics/PhysicsCommands.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/TerrainMaps.h"
#include "platform/render/RenderTypes.h"
#include "platform/setup/StoreNotice.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/RegisterUi.h"
#include "platform/ui/UiCommands.h"

namespace tv {

// Has to happen before scenes are loaded: a component name that is not in the engine's registry is
// an UnknownType fault.
void registerPlatformTypes(TypeRegistry& registry) {
    registerPhysicsTypes(registry);
    registerRenderTypes(registry);
    registerInputTypes(registry);
    registerUiTypes(registry);
    registerAdsTypes(registry);
    registerAudioTypes(registry);
    registerAnimTypes(registry);
}

// Also due before scenes are loaded, since asset references are resolved through engine.assets().
void registerPlatformAssets(Engine& engine) {
    registerRenderAssets(engine.assets());
    registerTerrainMapFiles(engine.assets());
}

// Stops at the first failure and leaves the services added so far in the engine; if the window
// fails, the store is already there.
bool installPlatformServices(Engine& engine, std::string& error) {
    const EngineDesc& desc = engine.desc();
    std::string storeError;
    auto store = KeyValueStore::open(desc.dataDir, &storeError);
    if (!store) {
        error = "cannot open the store in " + (desc.dataDir.empty() ? std::string("the data folder") : desc.dataDir) +
                ": " + storeError;
        return false;
    }
    // The engine now owns the store and the local pointer is empty, so later code must use kept.
    KeyValueStore& kept = engine.addService(std::move(store), ServiceOrder::Store);

    // The window pumps its events into input, so it comes first in the frame.
    Application* application = Application::install(engine, error);
    if (!application) return false;
    // Insets named on the command line stand; otherwise the device's own reading, where it has one.
    // After the window, which takes in the frame's resizes.
    if (desc.window.safeInsets == Vec4(0))
        engine.addService(std::make_unique<SafeAreaWatch>(application->renderService()), ServiceOrder::Display);
    Input& input = engine.addService(std::make_unique<Input>(), ServiceOrder::Input);
    input.setMouseActsAsTouch(desc.mouseAsTouch);
    // The sink holds a plain reference to the engine's Input and must not be called once that
    // service is gone.
    application->setEventSink([&input](const InputEvent& e) { input.pushEvent(e); });

    engine.addService(std::make_unique<AudioDevice>(engine), ServiceOrder::Audio);
    AdService& ads = engine.addService(std::make_unique<AdService>(engine), ServiceOrder::Ads);
    // A name that adModeFromName() does not know is no error; the ad service keeps the mode it
    // started with.
    if (auto mode = adModeFromName(desc.ads)) ads.setMode(*mode);
    engine.addService(std::make_unique<StoreNotice>(kept, application->renderService()), ServiceOrder::Overlay);
    return true;
}

// Each row holds a name, the least and most arguments, an optional check and the action. The check
// returns an empty string when the line is fine and the fault text otherwise. Words count from the
// command itself, so w[1] is the first argument. Several actions keep a reference to the engine,
// so the table must not outlive it.
ScriptCommands platformScriptCommands(Engine& engine) {
    using Words = ScriptCommand::Words;
    // A module's command: its own code checks the line and says what went wrong.
    auto module = [](decltype(ModuleCommand::run) run) {
        return [run](ScriptStep& s, const Words& w) {
            std::string error;
            // A module may fail without giving a reason, so a general text stands in for it.
            if (!run(s.engine, w, error)) return s.bad(error.empty() ? "command failed" : error);
            return ScriptStatus::Running;
        };
    };
    auto key = [&engine](bool down) {
        return [&engine, down](ScriptStep& s, const Words& w) {
            // The key commands have no check in the table, so an unknown key name comes to light
            // here, when the step runs.
            if (!pushKeyByName(engine, w[1], down)) return s.bad("no key named '" + w[1] + "'");
            return ScriptStatus::Running;
        };
    };
    auto pad = [&engine](bool down) {
        return [&engine, down](ScriptStep& s, const Words& w) {
            if (!pushGamepadButtonByName(engine, w[1], down)) return s.bad("no gamepad button named '" + w[1] + "'");
            return ScriptStatus::Running;
        };
    };
    auto padName = [](const Words& w) -> std::string {
        return gamepadButtonFromName(w[1]) >= 0 ? "" : "no gamepad button named '" + w[1] + "'";
    };
    auto number = [](const Words& w) -> std::string {
        char* end = nullptr;
        const double v = std::strtod(w[2].c_str(), &end);
        // The whole word must be a finite number: "0.5" passes, "0.5x" stops at the x, and "inf"
        // parses but is not finite. It reads w[2], so it suits only commands with at least two
        // arguments.
        return !w[2].empty() && end && *end == '\0' && std::isfinite(v) ? "" : "needs a number";
    };
    ScriptCommands t{
        {"axis", 2, 2, number,
         [&engine](ScriptStep& s, const Words& w) {
             if (!setAxisByName(engine, w[1], float(std::strtod(w[2].c_str(), nullptr))))
                 return s.bad("no axis named '" + w[1] + "'");
             return ScriptStatus::Running;
         }},
        {"key-down", 1, 1, nullptr, key(true)},
        {"key-up", 1, 1, nullptr, key(false)},
        {"pad-down", 1, 1, padName, pad(true)},
        {"pad-up", 1, 1, padName, pad(false)},
        {"pad-axis", 2, 2, number,
         [&engine](ScriptStep& s, const Words& w) {
             if (!pushGamepadAxisByName(engine, w[1], float(std::strtod(w[2].c_str(), nullptr))))
                 return s.bad("no gamepad axis named '" + w[1] + "'");
             return ScriptStatus::Running;
         }},
        {"focus-lost", 0, 0, nullptr,
         [](ScriptStep& s, const Words&) {
             Input::of(s.engine).pushEvent(InputEvent{InputEventType::FocusLost});
             return ScriptStatus::Running;
         }},
    };
    // The module commands get no check, so their arguments beyond the count are examined when the
    // step runs. The tables are listed by pointer to avoid copying them into the loop's list.
    for (const ModuleCommands* table : {&uiCommands(), &adCommands(), &physicsCommands()})
        for (const ModuleCommand& c : *table) t.push_back({c.name, c.minArgs, c.maxArgs, nullptr, module(c.run)});
    return t;
}

bool platformQuitRequested(Engine& engine) { return engine.quitRequested(); }

bool saveScreenshot(Engine& engine, const std::string& path) {
    Application* app = engine.service<Application>();
    // The null test comes first, so an engine without an Application takes the same path as a
    // headless one: a warning and false.
    if (!app || app->headless()) {
        logWarning("no window in a headless run: screenshot " + path + " not saved");
        return false;
    }
    return app->saveScreenshot(path);
}

}  // namespace tv
