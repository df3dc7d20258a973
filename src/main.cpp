// Tillverra: the desktop and headless entry point.
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "platform/app/MainLoop.h"
#include "platform/automation/Script.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Quality.h"
#include "platform/setup/ContentSetup.h"
#include "platform/setup/PlatformSetup.h"
#include "platform/storage/DataDir.h"

#ifndef TV_CONTENT_DIR
// Used when the build defines no folder; --content replaces it at run time.
#define TV_CONTENT_DIR "content"
#endif

// Under X11, SDL keeps a D-Bus connection until SDL_Quit, which the window never calls; that
// library's buffers are not ours, and nothing else is excused from the leak check.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

// Exit code for input that cannot be used: flags, content, scene name or script. Failures while
// running give 1.
constexpr int kBadInput = 2;
// The script still had lines to run when --frames ran out: its checks never ran.
constexpr int kScriptCut = 3;
// Fits even a 32-bit long, so the range check in parseArgs means the same on each platform.
constexpr long kMostFrames = 1000000000;

// The game's name, as the window, the log and the player's data folder know it. The folder and
// its variable are where every earlier version kept the player's progress: they stay as they are.
constexpr const char* kGameName = "Tillverra";
constexpr const char* kLogName = "tillverra";
const tv::DataDirNames kDataDirNames{kGameName, "TILLVERRA_DATA_DIR"};

// Everything the engine is set up with, from the flags; the rest is the run's own.
tv::EngineDesc gameDesc() {
    tv::EngineDesc d;
    d.headless = false;
    d.window.title = kGameName;
    d.contentDir = TV_CONTENT_DIR;
    return d;
}

// Flags for the engine go straight into its description; main acts on the others itself.
struct Options {
    tv::EngineDesc engine = gameDesc();
    std::string screenshot;  // save the last frame here
    std::string scene;  // name or build index; empty = build index 0
    long frames = -1;   // -1 = until quit
    // Seconds per frame, used only when the run is headless or has --frames; otherwise the clock
    // decides.
    double dt = 1.0 / 60.0;
    std::string dataDirFlag;
    std::string script;
    bool dump = false;
    bool types = false;
    bool validate = false;
    bool help = false;
};

const char* kUsage =
    "usage: tillverra [--headless] [--scene NAME|INDEX] [--frames N] [--dt S] [--data-dir D]\n"
    "                 [--script FILE] [--dump] [--dev] [--windowed] [--screenshot FILE.png]\n"
    "                 [--no-mouse-touch] [--ads fill|fail|off] [--content DIR] [--types] [--validate]\n"
    "                 [--size WxH] [--safe-area L,B,R,T] [--quality 0-5]\n";

// Stops at the first bad flag with a message in error, leaving o partly filled, so o is for use
// only after true. A repeated flag overwrites its earlier value. Help is merely noted here, so a
// bad flag beside --help still counts as an error.
bool parseArgs(int argc, char** argv, Options& o, std::string& error) {
    std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the value, so the loop does not read it again as a flag. The next word is
        // taken whatever it looks like: after --scene, --dump would be a scene name.
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "flag " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") o.engine.headless = true;
        else if (a == "--windowed") o.engine.window.windowed = true;
        else if (a == "--no-mouse-touch") o.engine.mouseAsTouch = false;
        else if (a == "--dump") o.dump = true;
        else if (a == "--dev") o.engine.developmentBuild = true;
        else if (a == "--types") o.types = true;
        else if (a == "--validate") o.validate = true;
        else if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--script") {
            if (!value(o.script)) return false;
        } else if (a == "--data-dir") {
            if (!value(o.dataDirFlag)) return false;
        } else if (a == "--content") {
            if (!value(o.engine.contentDir)) return false;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--size") {
            if (!value(v)) return false;
            int w = 0, h = 0;
            char tail = 0;
            // The extra %c catches trailing text: 1280x720 converts two items and passes,
            // 1280x720p converts three and is refused, 1280 converts one and is refused.
            if (std::sscanf(v.c_str(), "%dx%d%c", &w, &h, &tail) != 2 || w < 64 || h < 64 || w > 8192 || h > 8192) {
                error = "--size needs WIDTHxHEIGHT in pixels (64 to 8192), not '" + v + "'";
                return false;
            }
            o.engine.window.width = w;
            o.engine.window.height = h;
            o.engine.window.keepSize = true;
        } else if (a == "--safe-area") {
            if (!value(v)) return false;
            int l = 0, b = 0, r = 0, t = 0;
            char tail = 0;
            // Same trailing-character test as for --size: exactly four conversions means four
            // numbers and nothing after them.
            if (std::sscanf(v.c_str(), "%d,%d,%d,%d%c", &l, &b, &r, &t, &tail) != 4 || l < 0 || b < 0 || r < 0 ||
                t < 0 || l > 1000 || b > 1000 || r > 1000 || t > 1000) {
                error = "--safe-area needs LEFT,BOTTOM,RIGHT,TOP in pixels (0 to 1000), not '" + v + "'";
                return false;
            }
            o.engine.window.safeInsets = tv::Vec4(l, b, r, t);
        } else if (a == "--ads") {
            if (!value(v)) return false;
            if (v != "fill" && v != "fail" && v != "off") {
                error = "--ads takes fill, fail or off, not '" + v + "'";
                return false;
            }
            o.engine.ads = v;
        } else if (a == "--frames") {
            if (!value(v)) return false;
            char* end = nullptr;
            // strtol sets errno on overflow but does not clear it on success, so an old ERANGE
            // would refuse a good number.
            errno = 0;
            o.frames = std::strtol(v.c_str(), &end, 10);
            // The empty check is needed because strtol reads an empty text as 0 with nothing left
            // over. For 12x, end stops at the x and the value is refused.
            if (v.empty() || !end || *end || errno == ERANGE || o.frames < 0 || o.frames > kMostFrames) {
                error = "--frames needs a whole number from 0 to " + std::to_string(kMostFrames) + ", not '" + v + "'";
                return false;
            }
        } else if (a == "--quality") {
            if (!value(v)) return false;
            char* end = nullptr;
            const long q = std::strtol(v.c_str(), &end, 10);
            // Taken from the level table, so the accepted range follows it: six levels give 0 to
            // 5.
            const long top = long(tv::qualityLevels().size()) - 1;
            // Negative levels are refused because main reads a negative quality as no choice made.
            if (!end || *end || q < 0 || q > top) {
                error = "--quality needs a level from 0 to " + std::to_string(top) + ", not '" + v + "'";
                return false;
            }
            o.engine.quality = int(q);
        } else if (a == "--dt") {
            if (!value(v)) return false;
            char* end = nullptr;
            o.dt = std::strtod(v.c_str(), &end);
            // Written as a negated range so that NaN, which strtod accepts as text, fails too. 0
            // is refused and 1 is allowed.
            if (!end || *end || !(o.dt > 0 && o.dt <= 1)) {
                error = "--dt needs seconds between 0 and 1, not '" + v + "'";
                return false;
            }
        } else {
            error = "unknown flag '" + a + "'";
            return false;
        }
    }
    return true;
}

// A text that is a number to its last character is an index, anything else a name: 3 asks for
// index 3, 3rd for the scene of that name. A scene named only with digits can therefore be reached
// just by its index. Null means no such scene, and main reports it.
const tv::SceneEntry* pickScene(tv::Engine& engine, const std::string& scene) {
    if (scene.empty()) return engine.sceneEntry(0);
    char* end = nullptr;
    errno = 0;
    long index = std::strtol(scene.c_str(), &end, 10);
    if (end && *end == '\0') {
        // An index that does not fit is no index of the table, never a wrapped one.
        if (errno == ERANGE || index < 0 || index > INT_MAX) return nullptr;
        return engine.sceneEntry(int(index));
    }
    return engine.sceneEntry(scene);
}

}  // namespace

// Sets up in a fixed order: flags, engine, types, assets, content, then scene choice and script,
// and only after these the data folder, services and first scene. The modes that only print or
// check return on the way, before the player's data folder is set. From there on, frame and finish
// share exitCode and frameCount, and the main loop drives them.
int main(int argc, char** argv) {
    Options opt;
    std::string error;
    if (!parseArgs(argc, argv, opt, error)) {
        std::cerr << "tillverra: " << error << "\n" << kUsage;
        return kBadInput;
    }
    if (opt.help) {
        std::cout << kUsage;
        return 0;
    }
#ifdef TV_DEV_BUILD
    opt.engine.developmentBuild = true;
#endif
    // The screenshot is saved in finish, when the last frame is already over, so the window has to
    // hold on to it.
    opt.engine.window.keepLastFrame = !opt.screenshot.empty();
    // Without --quality: the level kept from an earlier run, or measured on the first.
    opt.engine.autoQuality = opt.engine.quality < 0;

    // The description is handed over here, so changes to it must come before this line.
    tv::Engine engine(opt.engine);
    tv::registerPlatformTypes(engine.types());
    tv::registerGameTypes(engine.types());
    if (!engine.types().duplicates().empty()) {
        // Two types under one name: scenes would silently get whichever came first.
        for (const std::string& name : engine.types().duplicates())
            std::cerr << "tillverra: the type name '" << name << "' is registered twice\n";
        return 1;
    }
    tv::registerPlatformAssets(engine);
    tv::registerGameAssets(engine);

    // Answered before the content is installed, so the list can be printed without a usable
    // content folder.
    if (opt.types) {
        std::cout << engine.types().referenceCard();
        return 0;
    }
    if (!tv::installContent(engine, error)) {
        std::cerr << "tillverra: " << error << "\n";
        return kBadInput;
    }
    // A check of the content only: 0 if it passes, 1 if not, with no scene loaded.
    if (opt.validate) return tv::validateContent(engine, std::cout) ? 0 : 1;
    tv::installContentOnDemand(engine);

    // Everything the command line names is checked before the store is touched.
    const tv::SceneEntry* first = pickScene(engine, opt.scene);
    if (!first) {
        std::cerr << "tillverra: no scene '" << (opt.scene.empty() ? "0" : opt.scene) << "' in the scene table\n";
        return kBadInput;
    }
    // The script is loaded against these commands, so they have to be gathered first.
    tv::ScriptCommands commands = tv::platformScriptCommands(engine);
    std::optional<tv::Script> script;
    if (!opt.script.empty()) {
        script = tv::Script::load(opt.script, commands, error);
        if (!script) {
            std::cerr << "tillverra: " << error << "\n";
            return kBadInput;
        }
    }

    std::string dataDir = tv::resolveDataDir(kDataDirNames, opt.dataDirFlag);
    // A folder that cannot be used is still named in the message the store gives.
    if (dataDir.empty()) {
        const char* env = std::getenv(kDataDirNames.variable.c_str());
        // The flag wins over the variable. getenv gives null for an unset variable, which a string
        // must not be built from, hence the empty text.
        dataDir = !opt.dataDirFlag.empty() ? opt.dataDirFlag : env ? env : "";
    }
    // Set before the services are installed, as their failure message is the one that names the
    // folder.
    engine.setDataDir(dataDir);
    if (!tv::installPlatformServices(engine, error)) {
        std::cerr << "tillverra: " << error << "\n";
        return 1;
    }
    tv::installGameServices(engine);
    tv::LoadResult loaded = engine.loadSceneNow(*first);
    if (!loaded.ok()) {
        std::cerr << "tillverra: scene '" << first->name << "' failed to load: " << tv::loadCodeName(loaded.code) << ": "
                  << loaded.message << "\n";
        return 1;
    }

    int exitCode = 0;
    // Fixed steps make headless and counted runs advance by the same time each frame. A script
    // alone in a window still runs on the clock.
    const bool fixedFrames = opt.engine.headless || opt.frames >= 0;
    // Taken after the scene has loaded, so the first measured step does not include the loading
    // time.
    auto last = std::chrono::steady_clock::now();
    long frameCount = 0;
    // One turn of the loop; false ends the run. The script steps first, so what it does is in
    // place when the engine runs that same frame.
    auto frame = [&]() -> bool {
        // Tested before counting: --frames 0 runs no frame, and --frames 3 runs three and stops on
        // the fourth call.
        if (opt.frames >= 0 && frameCount >= opt.frames) return false;
        ++frameCount;
        if (script) {
            auto st = script->step(engine, std::cout, std::cerr);
            if (st == tv::Script::Status::Failed) {
                exitCode = 1;
                return false;
            }
            if (st == tv::Script::Status::BadInput) {
                exitCode = kBadInput;
                return false;
            }
            // A finished script ends the run only without --frames; with it, the remaining frames
            // are still played.
            if (st == tv::Script::Status::Done && opt.frames < 0) return false;
        }
        double dt = opt.dt;
        if (!fixedFrames) {
            auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        engine.frame(dt);
        return !(engine.quitRequested() || tv::platformQuitRequested(engine));
    };
    // Closes the run and settles the exit code. A code already set by the script is kept: the
    // later checks only replace 0.
    auto finish = [&]() -> int {
        // The script counts as cut short only if the frame limit was reached with lines left. A
        // quit asked for through the engine is a proper end, whatever remains of the script.
        if (script && exitCode == 0 && opt.frames >= 0 && frameCount >= opt.frames && !engine.quitRequested() &&
            script->linesLeft() > 0) {
            std::cerr << "tillverra: --frames " << opt.frames << " ran out with " << script->linesLeft()
                      << " script line(s) still to run, from line " << script->nextLineNumber() << "\n";
            exitCode = kScriptCut;
        }
        // Comes before the dump, which therefore shows the objects as the quit left them.
        if (!engine.quitRequested()) engine.quit();
        if (opt.dump && engine.scene()) {
            for (tv::GameObject* root : engine.scene()->roots()) std::cout << tv::dumpObject(engine, root->path()) << "\n";
        }
        // The order of the tests matters: the picture is saved even after a failed script, but a
        // failed save does not hide the script's code.
        if (!opt.screenshot.empty() && !tv::saveScreenshot(engine, opt.screenshot) && exitCode == 0)
            exitCode = 1;
        return exitCode;
    };
    // Both lambdas refer to main's own variables, so they may be called only until main returns.
    return tv::runMainLoop(kLogName, frame, finish);
}
