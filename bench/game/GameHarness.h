#pragma once
// The game set up as its own binary sets itself up (types, content, platform and game services),
// for benchmarks that play real scenes in process.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace tv::bench {

struct GameOptions {
    bool headless = true;
    int width = 1280, height = 720;
    int quality = -1;     // -1: what the engine picks for itself (or has picked before in dataDir)
    std::string dataDir;  // empty: a fresh folder under /tmp
};

class Game {
public:
    explicit Game(const GameOptions& options);
    ~Game();
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    Engine& engine() { return *engine_; }
    // Loads a scene of the table now; false (with error()) when it cannot.
    bool load(int buildIndex);
    bool loadText(const std::string& sceneJson, const std::string& name);

private:
    std::unique_ptr<Engine> engine_;
    std::string error_;
    std::string ownDir_;
    bool ok_ = false;
};

// ms to load level `buildIndex` headless from the home menu of a fresh start with its data in
// `dataDir` (its first frame run); negative, with the reason in `error`, when it cannot load.
double timeLevelLoad(const std::string& dataDir, int buildIndex, std::string& error);
// A list of numbers written "2,12,21".
std::vector<int> parseList(const char* text);

double nowMs();
// Median and 99th percentile of a list of samples.
double median(std::vector<double> v);
double percentile(std::vector<double> v, double p);

}  // namespace tv::bench
