// Headless frame cost of N tractor rigs on flat ground with the throttle held (N = 1, 5, 20, 50),
// beside the same scene in Godot 3's VehicleBody (20 bodies with four VehicleWheels each), run
// from the small project in bench/game/godot_fleet when godot3-server is installed. Printed as
// `name: value unit`. The 20-body pair is run in rounds and fleet.ratio20 is the median of the
// rounds' ratios: on a shared machine the speed drifts between two runs seconds apart by more than
// the margin being measured. Each round runs the two back to back, ours first in one round and
// Godot first in the next, so a drift within a round favours neither.
//
//   bench_fleet [--frames N] [--no-godot] [--rigs N] [--trace-allocations]
//   (--rigs: only that fleet, e.g. to profile it)
#include "CountingAllocator.h"
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "GameHarness.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"

namespace {

using namespace tv;

constexpr double kFrame = 1.0 / 60;
constexpr int kRounds = 9;
bool gTrace = false;  // --trace-allocations: the steady frames' allocation stacks, printed

std::string fleetScene(int n) {
    std::string s = R"({"name": "Fleet", "objects": [
      {"name": "Environment", "components": [{"type": "Environment"}]},
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "fields": {"type": "Directional", "shadows": true}}]},
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [2000, 1, 2000]}}]},
      {"name": "Camera", "tag": "MainCamera", "position": [0, 30, -60], "rotation": [25, 0, 0], "components": [{"type": "Camera"}]})";
    // Rows of ten, 12 m apart side by side and 30 m front to back: they drive straight ahead.
    for (int i = 0; i < n; ++i) {
        const int x = (i % 10) * 12 - 54, z = (i / 10) * 30;
        s += ",\n{\"prefab\": \"tractor_rig\", \"name\": \"Tractor" + std::to_string(i) + "\", \"position\": [" +
             std::to_string(x) + ", 0.1, " + std::to_string(z) + "]}";
    }
    return s + "]}";
}

struct FleetResult {
    double usPerFrame = 0;
    double metres = 0;  // how far the first tractor got, so a fleet that stood still is seen
    long allocations = 0;
    double poseSum = 0;     // every tractor's end position summed
    uint64_t poseBits = 0;  // and a hash of their poses' bits, to tell an exact rerun from a near one
};

bool runFleet(int n, int frames, FleetResult& out) {
    bench::Game game(bench::GameOptions{});
    if (!game.ok() || !game.loadText(fleetScene(n), "fleet")) {
        std::fprintf(stderr, "bench_fleet: %s\n", game.error().c_str());
        return false;
    }
    Engine& engine = game.engine();
    Input::of(engine).setAxis("Vertical", 1);
    GameObject* first = engine.scene()->find("Tractor0");
    const Vec3 start = first ? first->transform().position() : Vec3(0);
    for (int f = 0; f < 120; ++f) engine.frame(kFrame);
    // The timings' own room is taken before the count starts: the figure is the game's alone.
    std::vector<double> us;
    us.reserve(size_t(frames));
    const long allocBefore = bench::allocationCount();
    if (gTrace) bench::traceAllocations(true);
    for (int f = 0; f < frames; ++f) {
        const double t0 = bench::nowMs();
        engine.frame(kFrame);
        us.push_back((bench::nowMs() - t0) * 1000);
    }
    out.allocations = bench::allocationCount() - allocBefore;
    if (gTrace) {
        bench::traceAllocations(false);
        bench::printAllocationTraces(stderr);
        bench::clearAllocationTraces();
    }
    out.usPerFrame = bench::median(us);
    out.metres = first ? glm::length(first->transform().position() - start) : 0;
    for (int i = 0; i < n; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "Tractor%d", i);
        if (GameObject* t = engine.scene()->find(name)) {
            const Vec3 p = t->transform().position();
            const Quat q = t->transform().rotation();
            out.poseSum += double(p.x) + double(p.y) * 1e3 + double(p.z) * 1e-3;
            for (float f : {p.x, p.y, p.z, q.w, q.x, q.y, q.z}) {
                uint32_t u;
                std::memcpy(&u, &f, sizeof u);
                out.poseBits = (out.poseBits ^ u) * 1099511628211ull;
            }
        }
    }
    return true;
}

// The Godot project prints "godot.frameN: X us" lines; anything else is ignored.
bool runGodot(int n, int frames, double& usPerFrame) {
    const char* project = TV_GODOT_PROJECT;
    std::string cmd = "godot3-server --fixed-fps 60 --path '" + std::string(project) + "' -s fleet.gd --vehicles " +
                      std::to_string(n) + " --frames " + std::to_string(frames) + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return false;
    char line[512];
    bool got = false;
    const std::string key = "godot.frame" + std::to_string(n) + ": ";
    while (std::fgets(line, sizeof line, p)) {
        std::string l(line);
        if (l.rfind(key, 0) == 0) {
            usPerFrame = std::atof(l.c_str() + key.size());
            got = true;
        }
    }
    return pclose(p) == 0 && got;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 600;
    bool godot = true;
    int only = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::max(10, std::atoi(argv[++i]));
        else if (a == "--no-godot") godot = false;
        else if (a == "--trace-allocations") gTrace = true;
        else if (a == "--rigs" && i + 1 < argc) only = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "usage: bench_fleet [--frames N] [--no-godot] [--rigs N] [--trace-allocations]\n");
            return 2;
        }
    }
    std::vector<double> ours20s;
    long allocations = 0;
    if (only > 0) {
        FleetResult r;
        if (!runFleet(only, frames, r)) return 1;
        std::printf("fleet.frame%d: %.1f us\nfleet.distance%d: %.1f m\nfleet.allocations: %ld per %d frames\n", only,
                    r.usPerFrame, only, r.metres, r.allocations, frames);
        std::printf("fleet.poses%d: %.9g (bits %016llx)\n", only, r.poseSum, (unsigned long long)r.poseBits);
        return 0;
    }
    for (int n : {1, 5, 20, 50}) {
        FleetResult r;
        if (!runFleet(n, frames, r)) return 1;
        std::printf("fleet.frame%d: %.1f us\n", n, r.usPerFrame);
        std::printf("fleet.distance%d: %.1f m\n", n, r.metres);
        allocations += r.allocations;
    }
    std::printf("fleet.allocations: %ld per %d frames\n", allocations, frames * 4);
    if (!godot) return 0;
    if (std::system("command -v godot3-server >/dev/null 2>&1") != 0) {
        std::printf("fleet.godot20: none (godot3-server is not installed)\n");
        return 0;
    }
    for (int n : {1, 5, 20, 50}) {
        double g = 0;
        if (n != 20) {
            if (runGodot(n, frames, g)) std::printf("fleet.godot%d: %.1f us\n", n, g);
            else std::printf("fleet.godot%d: failed\n", n);
            continue;
        }
        std::vector<double> godot20, ratios;
        for (int round = 0; round < kRounds; ++round) {
            FleetResult r;
            const bool oursFirst = round % 2 == 0;
            if (oursFirst && !runFleet(20, frames, r)) break;
            if (!runGodot(20, frames, g) || g <= 0) break;
            if (!oursFirst && !runFleet(20, frames, r)) break;
            ours20s.push_back(r.usPerFrame);
            godot20.push_back(g);
            ratios.push_back(r.usPerFrame / g);
        }
        if (godot20.empty()) {
            std::printf("fleet.godot20: failed\n");
            continue;
        }
        std::printf("fleet.godot20: %.1f us\n", bench::median(godot20));
        std::printf("fleet.ours20_rounds: %.1f us\n", bench::median(ours20s));
        if (!ratios.empty())
            std::printf("fleet.ratio20: %.2f (median of %zu rounds, %.2f-%.2f)\n", bench::median(ratios), ratios.size(),
                        *std::min_element(ratios.begin(), ratios.end()), *std::max_element(ratios.begin(), ratios.end()));
    }
    return 0;
}
