/*
 * Builds the whole game inside a benchmark process, loads scenes by table index or from JSON text,
 * and supplies the timing and statistics helpers. A Game is set up entirely in its constructor,
 * which reports failure through ok() and error() instead of throwing, so callers check ok() before
 * loading anything.
 */
#include "GameHarness.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "GameTypes.h"
#include "platform/scene_io/ContentSource.h"
#include "platform/scene_io/SceneFileLoader.h"
#include "platform/setup/ContentSetup.h"
#include "platform/setup/PlatformSetup.h"

namespace tv::bench {

// The steady clock has an arbitrary zero, so only differences between two calls mean anything.
double nowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// p is a fraction from 0 to 1. The index is rounded down and clamped: 50 samples at 0.99 give
// 49.5, so index 49, and p = 1 gives the last. No samples give 0.
double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t i = std::min(v.size() - 1, size_t(double(v.size()) * p));
    return v[i];
}

double median(std::vector<double> v) { return percentile(std::move(v), 0.5); }

Game::Game(const GameOptions& o) {
    EngineDesc desc;
    desc.headless = o.headless;
    desc.contentDir = TV_CONTENT_DIR;
    desc.window.windowed = true;
    desc.ads = "off";
    desc.dataDir = o.dataDir;
    desc.quality = o.quality;
    desc.autoQuality = o.quality < 0;
    if (o.width > 0 && o.height > 0) {
        desc.window.width = o.width;
        desc.window.height = o.height;
        desc.window.keepSize = true;
    }
    desc.window.vsync = false;
    desc.window.hidden = true;
    if (desc.dataDir.empty()) {
        // The process id keeps parallel runs apart. Two Games in one process without a dataDir
        // would share this folder, and the second would delete the first's data.
        ownDir_ = (std::filesystem::temp_directory_path() / ("tv-bench-" + std::to_string(getpid()))).string();
        std::filesystem::remove_all(ownDir_);
        desc.dataDir = ownDir_;
    }
    engine_ = std::make_unique<Engine>(desc);
    registerPlatformTypes(engine_->types());
    registerGameTypes(engine_->types());
    registerPlatformAssets(*engine_);
    registerGameAssets(*engine_);
    // An early return leaves ok_ false with the engine already made, so the destructor still shuts
    // it down.
    if (!installContent(*engine_, error_)) return;
    if (!installPlatformServices(*engine_, error_)) return;
    installGameServices(*engine_);
    ok_ = true;
}

// The engine goes before the folder because its data lives there. A folder named by the caller is
// left alone.
Game::~Game() {
    if (engine_ && !engine_->quitRequested()) engine_->quit();
    engine_.reset();
    if (!ownDir_.empty()) std::filesystem::remove_all(ownDir_);
}

// The error text is written only on failure and not cleared on success, so read it only after a
// false result.
bool Game::load(int buildIndex) {
    const SceneEntry* e = engine_->sceneEntry(buildIndex);
    if (!e) {
        error_ = "no scene " + std::to_string(buildIndex);
        return false;
    }
    LoadResult r = engine_->loadSceneNow(*e);
    if (!r.ok()) error_ = r.message;
    return r.ok();
}

double timeLevelLoad(const std::string& dataDir, int buildIndex, std::string& error) {
    GameOptions o;
    o.dataDir = dataDir;
    Game g(o);
    if (!g.ok() || !g.load(0)) {
        error = g.error();
        return -1;
    }
    g.engine().frame(1.0 / 60);
    // Set-up, the home menu and its first frame are done by now, and the level's own first frame
    // runs after the time is taken.
    const double t0 = nowMs();
    if (!g.load(buildIndex)) {
        error = g.error();
        return -1;
    }
    const double ms = nowMs() - t0;
    g.engine().frame(1.0 / 60);
    return ms;
}

// An item that is not a number becomes 0, so "2,,5" gives 2, 0, 5; an empty text gives an empty
// list.
std::vector<int> parseList(const char* text) {
    std::vector<int> out;
    std::stringstream ss(text);
    for (std::string n; std::getline(ss, n, ',');) out.push_back(std::atoi(n.c_str()));
    return out;
}

bool Game::loadText(const std::string& json, const std::string& name) {
    DirectoryContent content(TV_CONTENT_DIR);
    SceneFileLoader loader(*engine_, content);
    std::vector<LoadError> errors;
    auto scene = loader.loadText(json, name + ".json", name, -1, errors);
    if (!scene) {
        error_ = errors.empty() ? "scene did not load" : errors.front().message;
        return false;
    }
    engine_->setScene(std::move(scene));
    return true;
}

}  // namespace tv::bench
