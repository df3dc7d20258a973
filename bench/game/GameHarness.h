#pragma once
// The game set up as its own binary sets itself up (types, content, platform and game services),
// for benchmarks that play real scenes in process.
#include <memory>
#include <string>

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

double nowMs();
// Median and 99th percentile of a list of samples.
double median(std::vector<double> v);
double percentile(std::vector<double> v, double p);

}  // namespace tv::bench
