// The vehicle controller's rig in its yard, driven headless by the bot through the driving screen
// (the on-screen wheel layout). Printed as `name: value unit`:
//
//   yard.frame          median ms of a headless frame while the bot drives the lap
//   yard.frame.p99      99th percentile of the same
//   yard.allocations    heap allocations per steady frame (the bot's fingers included)
//   yard.load           ms to load the yard headless
#include "CountingAllocator.h"

#include <cstdio>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "game/GameScenes.h"
#include "platform/automation/Script.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/setup/PlatformSetup.h"

using namespace tv;

int main() {
    constexpr double kFrame = 1.0 / 60;
    int yard = -1;
    for (const ExtraScene& s : kExtraScenes)
        if (s.name == "DriveYard") yard = s.buildIndex;
    bench::Game game(bench::GameOptions{});
    if (!game.ok()) {
        std::fprintf(stderr, "bench_yard: %s\n", game.error().c_str());
        return 1;
    }
    Engine& e = game.engine();
    const double t0 = bench::nowMs();
    if (!game.load(yard)) {
        std::fprintf(stderr, "bench_yard: %s\n", game.error().c_str());
        return 1;
    }
    const double loadMs = bench::nowMs() - t0;
    ScriptCommands commands = platformScriptCommands(e);
    std::string error;
    std::optional<Script> script = Script::parse("wait-frames 3\nbot-drive Bot\nwait-seconds 1000\n", commands, error);
    if (!script) {
        std::fprintf(stderr, "bench_yard: %s\n", error.c_str());
        return 1;
    }
    std::ostringstream out, err;
    auto frame = [&] {
        const double s = bench::nowMs();
        script->step(e, out, err);
        e.frame(kFrame);
        return bench::nowMs() - s;
    };
    for (int f = 0; f < 120; ++f) frame();  // start rolling, clips made, pools filled
    constexpr int kFrames = 900;
    std::vector<double> ms;
    ms.reserve(kFrames);
    const long alloc0 = bench::allocationCount();
    for (int f = 0; f < kFrames; ++f) ms.push_back(frame());
    const double allocs = double(bench::allocationCount() - alloc0) / kFrames;
    // A drive that never left the start would time nothing worth knowing.
    GameObject* rig = e.scene() ? e.scene()->find("ControllerTractor") : nullptr;
    const Vec3 at = rig ? rig->transform().position() : Vec3(0);
    if (glm::length(at) < 20) {
        std::fprintf(stderr, "bench_yard: the rig only got to (%.1f, %.1f)\n%s", at.x, at.z, err.str().c_str());
        return 1;
    }
    std::printf("yard.frame: %.3f ms\n", bench::median(ms));
    std::printf("yard.frame.p99: %.3f ms\n", bench::percentile(ms, 0.99));
    std::printf("yard.allocations: %.2f per frame\n", allocs);
    std::printf("yard.load: %.1f ms\n", loadMs);
    return 0;
}
