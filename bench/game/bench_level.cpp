// Real levels played by the bot through the on-screen controls, drawn at 1280 x 720 (llvmpipe on
// two threads unless the environment says otherwise), and the start-up and load times. Printed as
// `name: value unit`:
//
//   level.quality         the level the engine picks for itself from its first frames here
//   level.frame / .p99    median / 99th percentile ms of a frame at that level, worst of levels
//                         2, 12 and 21 (each also on its own as level.frame.LN), 20 s of driving
//   level.frame.q0 ... q5 median ms at each quality level (level 21)
//   level.cpu             main-thread CPU ms per frame (the driver's vertex work included)
//   level.ui.LN           main-thread CPU ms per frame of painting the UI (--quality runs)
//   level.cpu_all.qN      CPU ms per frame of every thread (rasteriser threads too) at level N
//   level.triangles       triangles drawn per frame at level 2 ("Simple"), level 21
//   level.frame.q2_start  median ms of level 21 in a start at "Simple" (the window made for it)
//   level.triangles_probe ms of a bare SDL2 + GL program drawing as many triangles, run after
//                         each of five rounds of that start (median of the five)
//   level.q2_over_probe   median of the rounds' ratios, each round's frame over the probe after it
//   level.q2_switched_over_probe  level.frame.q2 (switched to from the start-up level, in the
//                         window that level made) over the probe
//   level.allocations     heap allocations (operator new in any form, on any thread, the GL
//                         driver's included) per steady frame, worst level: a frame is steady
//                         while the bot drives with the drive panel up, after 30 frames of
//                         warm-up; the frames from the level's end on (the end panel, the saved
//                         result) are not. Counted by bench/common/CountingAllocator.cpp.
//   level.allocations.threads      of those, the ones made off the game's thread
//   level.allocations.level_end    allocations (a count) from the level's end on, worst level
//   level.allocations.quality      per steady frame in the quality runs, worst quality, counted
//                                  from the 20th frame after the switch
//   level.allocations.quality_switch  allocations (a count) in those 20 frames, worst switch: a
//                                  switch is a load (targets remade, the driver compiling)
//   start.home.headless   ms from nothing to the home menu's first frame, headless (median of 3)
//   start.home.windowed   the same with a window (shaders cached by an earlier start)
//   start.first_store     the very first start, which also makes the store
//   load.level.headless   ms to load a level headless (worst of 2, 12, 21; median of 5 each, the
//                         levels in turns)
//   load.first_frame      ms of a level's first frame after its load, windowed (worst of the three),
//                         in a start after the first (.first_run: the very first one)
//   load.level.windowed   ms of the windowed load itself (its unseen frame included)
//
//   bench_level [--seconds S] [--levels 2,12,21] [--no-probe] [--quality N] [--startup]
//               [--headless] [--trace-allocations]
//
// With --quality only the levels are played, at that quality level (level.frame.LN, its 10th
// percentile level.frame_p10.LN, steadier on a busy machine, level.cpu.LN, level.cpu_all.LN and
// level.allocations.LN with its steady frames and what the level's end and the warm-up made):
// a quick look while working on the renderer. --headless plays them the same way on the null
// renderer. With --startup only the start-up and load figures are printed (at --quality N,
// default 0), the levels' first frames included, and nothing is driven. --trace-allocations
// prints to stderr the call stack of every allocation in the frames that began steady (the one a
// level ends in too), alike ones merged, with the thread that made it (named by addr2line; a
// build with -g gives file and line). Only operator new is counted: what C libraries take with
// malloc (the GL driver's own lists, OpenAL, SQLite) is not.
#include "CountingAllocator.h"
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "GameHarness.h"
#include "platform/app/Application.h"
#include "platform/automation/Autopilot.h"
#include "platform/automation/Script.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSystem.h"
#include "platform/setup/PlatformSetup.h"

namespace {

using namespace tv;

constexpr double kFrame = 1.0 / 60;

double processCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double threadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

std::string freshDir(const char* what) {
    auto d = std::filesystem::temp_directory_path() / ("tv-bench-level-" + std::to_string(getpid()) + "-" + what);
    std::filesystem::remove_all(d);
    return d.string();
}

// Main-thread CPU time of the UI's painting: an overlay drawn before every other and one drawn
// after the UI (the advert cover, at 1000, comes later) hold the clock between them.
struct UiClock {
    struct Mark : OverlayDrawer {
        UiClock* clock = nullptr;
        bool start = false;
        int overlayOrder() const override { return start ? std::numeric_limits<int>::min() : 999; }
        void drawOverlay(Painter2D&) override {
            if (start) {
                clock->t0 = threadCpuMs();
            } else {
                clock->ms += threadCpuMs() - clock->t0;
                ++clock->frames;
            }
        }
    };
    Mark begin, end;
    double t0 = 0, ms = 0;
    long frames = 0;
    UiClock() {
        begin.clock = end.clock = this;
        begin.start = true;
    }
    void attach(Scene& s) {
        auto& rs = s.system<RenderSystem>();
        rs.addOverlay(&begin);
        rs.addOverlay(&end);
    }
    void reset() {
        ms = 0;
        frames = 0;
    }
    double perFrame() const { return frames ? ms / double(frames) : 0; }
};

struct Drive {
    std::vector<double> ms;
    double cpuPerFrame = 0;
    double allThreadsPerFrame = 0;  // the rasteriser's threads too: steadier than wall time on a busy machine
    // Heap allocations (every thread) per steady frame: the bot driving, the drive panel up,
    // after the warm-up. Frames from the level's end on (the end panel, the saved result) are
    // not steady; what they allocate is counted apart, as are the warm-up's.
    double allocationsPerFrame = 0;
    double otherThreadAllocationsPerFrame = 0;  // of those, made off the game's thread
    long steadyFrames = 0;
    long warmupAllocations = 0;
    long finishAllocations = 0;
    double triangles = 0;
    double uiPerFrame = 0;
};

class Player {
public:
    explicit Player(bench::Game& g) : game_(g), commands_(platformScriptCommands(g.engine())) {}

    bool start(int level) {
        if (!game_.load(level)) return false;
        if (Scene* s = game_.engine().scene()) ui_.attach(*s);
        std::string error;
        script_ = Script::parse("tap Kit/Canvas/SelectionPanel/Start\nwait-frames 2\nbot-drive\nwait-seconds 1000\n", commands_, error);
        if (!script_) std::fprintf(stderr, "bench_level: %s\n", error.c_str());
        return bool(script_);
    }
    // One frame with its pixels finished; returns its milliseconds.
    double frame() {
        Engine& e = game_.engine();
        const double t0 = bench::nowMs();
        if (script_) script_->step(e, out_, err_);
        e.frame(kFrame);
        e.service<Application>()->renderService().renderer().finish();
        return bench::nowMs() - t0;
    }
    // The bot is at the wheel and the level not over.
    bool driving() {
        Engine& e = game_.engine();
        const Autopilot* bot = e.service<Autopilot>();
        const GameObject* panel = e.scene() ? e.scene()->findPath("Kit/Canvas/DrivePanel") : nullptr;
        return bot && bot->running() && panel && panel->activeInHierarchy();
    }
    Drive drive(int frames, int warmup) {
        Drive d;
        const long w0 = bench::allocationCount();
        for (int f = 0; f < warmup; ++f) frame();
        d.warmupAllocations = bench::allocationCount() - w0;
        Renderer& r = game_.engine().service<Application>()->renderService().renderer();
        const double cpu0 = threadCpuMs(), all0 = processCpuMs();
        d.ms.reserve(size_t(frames));
        ui_.reset();
        double tris = 0;
        long steady = 0, steadyOther = 0;
        for (int f = 0; f < frames; ++f) {
            const bool before = driving();
            const long a0 = bench::allocationCount(), m0 = bench::mainThreadAllocationCount();
            if (trace_ && before) bench::traceAllocations(true);
            d.ms.push_back(frame());
            bench::traceAllocations(false);
            const long all = bench::allocationCount() - a0, main = bench::mainThreadAllocationCount() - m0;
            if (before && driving()) {
                steady += all;
                steadyOther += all - main;
                ++d.steadyFrames;
            } else {
                d.finishAllocations += all;  // the frame the level ended in and those after
            }
            tris += r.stats().triangles;
            if (f == frames / 2) std::fprintf(stderr, "draws %d\n", r.stats().drawCalls);
        }
        d.cpuPerFrame = (threadCpuMs() - cpu0) / frames;
        d.allThreadsPerFrame = (processCpuMs() - all0) / frames;
        if (d.steadyFrames) {
            d.allocationsPerFrame = double(steady) / double(d.steadyFrames);
            d.otherThreadAllocationsPerFrame = double(steadyOther) / double(d.steadyFrames);
        }
        d.triangles = tris / frames;
        d.uiPerFrame = ui_.perFrame();
        return d;
    }

    // Keep the call stack of every allocation counted by drive().
    bool trace_ = false;

private:
    bench::Game& game_;
    ScriptCommands commands_;
    std::optional<Script> script_;
    std::ostringstream out_, err_;
    UiClock ui_;
};

// The level this machine's engine picks for itself on a first start (home menu, fresh folder).
int pickedQuality() {
    bench::GameOptions o;
    o.headless = false;
    o.dataDir = freshDir("pick");
    int level = -1;
    {
        bench::Game g(o);
        if (!g.ok() || !g.load(0)) return -1;
        Application* app = g.engine().service<Application>();
        for (int f = 0; f < 600 && app->measuringQuality(); ++f) {
            g.engine().frame(kFrame);
        }
        level = app->qualityLevel();
    }
    std::filesystem::remove_all(o.dataDir);
    return level;
}

// A start with the data folder of an earlier run (the very first start also makes the store,
// which is measured apart as start.first_store).
double startHome(bool headless, int quality, const std::string& dataDir) {
    bench::GameOptions o;
    o.headless = headless;
    o.quality = quality;
    o.dataDir = dataDir;
    const double t0 = bench::nowMs();
    double ms = -1;
    {
        bench::Game g(o);
        if (g.ok() && g.load(0)) {
            g.engine().frame(kFrame);
            if (auto* app = g.engine().service<Application>()) app->renderService().renderer().finish();
            ms = bench::nowMs() - t0;
        }
    }
    return ms;
}

constexpr int kProbeRounds = 5;

double probeTriangles(long triangles) {
    std::string cmd = std::string(TV_PROBE_BINARY) + " --triangles " + std::to_string(triangles) + " 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char line[256];
    double ms = -1;
    while (std::fgets(line, sizeof line, p))
        if (std::sscanf(line, "probe.frame: %lf", &ms) == 1) break;
    pclose(p);
    return ms;
}

// "Simple" beside the bare program: a start at that level (its window made for a full-size view
// with depth, as the program's is) plays the level in rounds, the program run after each, so the
// two are compared on the machine as it is in the same minutes: its speed drifts by more than
// the margin. `switched` is the sweep's figure at that level, in the start-up level's window.
bool probeRounds(int level, int frames, double switched) {
    bench::GameOptions o;
    o.headless = false;
    o.quality = 2;
    o.dataDir = freshDir("probe");
    std::vector<double> ms, probes, ratios;
    double triangles = 0;
    {
        bench::Game g(o);
        if (!g.ok()) return false;
        Player player(g);
        if (!player.start(level)) return false;
        for (int round = 0; round < kProbeRounds; ++round) {
            Drive d = player.drive(std::max(60, frames), round == 0 ? 20 : 5);
            ms.insert(ms.end(), d.ms.begin(), d.ms.end());
            triangles = d.triangles;
            const double p = probeTriangles(long(d.triangles));
            if (p <= 0) continue;
            probes.push_back(p);
            ratios.push_back(bench::median(d.ms) / p);
        }
    }
    std::filesystem::remove_all(o.dataDir);
    if (probes.empty()) return true;
    const double probe = bench::median(probes);
    std::string each;
    for (double r : ratios) {
        char one[16];
        std::snprintf(one, sizeof one, "%s%.2f", each.empty() ? "" : " ", r);
        each += one;
    }
    std::printf("level.frame.q2_start: %.1f ms\n", bench::median(ms));
    std::printf("level.triangles: %.0f\n", triangles);
    std::printf("level.triangles_probe: %.1f ms\n", probe);
    std::printf("level.q2_over_probe: %.2f (median of %zu rounds: %s)\n", bench::median(ratios), ratios.size(),
                each.c_str());
    if (switched > 0) std::printf("level.q2_switched_over_probe: %.2f\n", switched / probe);
    return true;
}

// Start-up and load figures.
void startupFigures(int quality, const std::vector<int>& levels) {
    // Later starts find the store made and the shaders in the driver's cache.
    const std::string startDir = freshDir("start");
    std::printf("start.first_store: %.1f ms\n", startHome(true, quality, startDir));
    {
        std::vector<double> h;
        for (int i = 0; i < 3; ++i) h.push_back(startHome(true, quality, startDir));
        std::printf("start.home.headless: %.1f ms\n", bench::median(h));
        startHome(false, quality, startDir);
        std::vector<double> w;
        for (int i = 0; i < 3; ++i) w.push_back(startHome(false, quality, startDir));
        std::printf("start.home.windowed: %.1f ms\n", bench::median(w));
    }
    std::filesystem::remove_all(startDir);

    // Each level loaded from the home menu of a fresh start, five times (median), the worst level
    // printed: one sample on a busy machine says more about the machine than about the load. The
    // levels take turns, so a slow stretch of a shared machine (it lasts seconds and doubles the
    // time of this memory-bound work) falls on a sample of each level, not on all of one level's.
    constexpr int kLoads = 5;
    double loadHeadless = 0;
    const std::string headlessDir = freshDir("headless");
    std::vector<std::vector<double>> ms(levels.size());
    std::string error;
    for (int i = 0; i < kLoads; ++i)
        for (size_t l = 0; l < levels.size(); ++l) {
            const double t = bench::timeLevelLoad(headlessDir, levels[l], error);
            if (t < 0) return;
            ms[l].push_back(t);
        }
    for (size_t l = 0; l < levels.size(); ++l) {
        std::printf("load.level.headless.L%d: %.1f ms\n", levels[l], bench::median(ms[l]));
        loadHeadless = std::max(loadHeadless, bench::median(ms[l]));
    }
    std::filesystem::remove_all(headlessDir);
    std::printf("load.level.headless: %.1f ms\n", loadHeadless);
    // A level's load and first frame windowed, in a start after the first: the glyphs and shaders
    // an earlier session met are cached (load.*.first_run: the very first session, nothing cached).
    const std::string dir = freshDir("first");
    for (const char* run : {".first_run", ""}) {
        bench::GameOptions o;
        o.headless = false;
        o.quality = quality;
        o.dataDir = dir;
        bench::Game g(o);
        if (!g.ok()) return;
        Player player(g);
        double worst = 0, worstLoad = 0;
        for (int level : levels) {
            const double t0 = bench::nowMs();
            if (!player.start(level)) return;
            const double load = bench::nowMs() - t0;
            const double ff = player.frame();
            if (!*run) {
                std::printf("load.level.windowed.L%d: %.1f ms\n", level, load);
                std::printf("load.first_frame.L%d: %.1f ms\n", level, ff);
            }
            worst = std::max(worst, ff);
            worstLoad = std::max(worstLoad, load);
            for (int f = 0; f < 10; ++f) player.frame();
        }
        std::printf("load.level.windowed%s: %.1f ms\n", run, worstLoad);
        std::printf("load.first_frame%s: %.1f ms\n", run, worst);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 20;
    std::vector<int> levels = {2, 12, 21};
    bool probe = true;
    int only = -1;
    bool startupOnly = false;
    bool headless = false;
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--seconds" && i + 1 < argc) seconds = std::max(1.0, std::atof(argv[++i]));
        else if (a == "--levels" && i + 1 < argc) levels = bench::parseList(argv[++i]);
        else if (a == "--no-probe") probe = false;
        else if (a == "--quality" && i + 1 < argc) only = std::atoi(argv[++i]);
        else if (a == "--startup") startupOnly = true;
        else if (a == "--headless") headless = true;
        else if (a == "--trace-allocations") trace = true;
        else {
            std::fprintf(stderr, "usage: bench_level [--seconds S] [--levels 2,12,21] [--no-probe] [--quality N] [--startup]"
                                 " [--headless] [--trace-allocations]\n");
            return 2;
        }
    }
    setenv("LP_NUM_THREADS", "2", 0);
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    bench::markMainThread();

    if (startupOnly) {
        startupFigures(only >= 0 ? only : 0, levels);
        return 0;
    }

    if (only >= 0 || headless) {
        bench::GameOptions o;
        o.headless = headless;
        o.quality = std::max(only, 0);
        o.dataDir = freshDir("quick");
        bench::Game g(o);
        if (!g.ok()) return 1;
        Player player(g);
        player.trace_ = trace;
        for (int level : levels) {
            if (!player.start(level)) return 1;
            Drive d = player.drive(int(seconds / kFrame), 30);
            if (trace) {
                std::fprintf(stderr, "== allocations while driving level %d\n", level);
                bench::printAllocationTraces(stderr);
                bench::clearAllocationTraces();
            }
            std::printf("level.frame.L%d: %.1f ms (p99 %.1f, %.0f triangles)\n", level, bench::median(d.ms),
                        bench::percentile(d.ms, 0.99), d.triangles);
            std::printf("level.frame_p10.L%d: %.1f ms\n", level, bench::percentile(d.ms, 0.1));
            std::printf("level.cpu_all.L%d: %.1f ms\n", level, d.allThreadsPerFrame);
            std::printf("level.cpu.L%d: %.1f ms\n", level, d.cpuPerFrame);
            std::printf("level.ui.L%d: %.3f ms\n", level, d.uiPerFrame);
            std::printf("level.allocations.L%d: %.3f per frame (%ld steady frames, %.3f of it off the game's thread; "
                        "%ld at the level's end, %ld in the warm-up)\n",
                        level, d.allocationsPerFrame, d.steadyFrames, d.otherThreadAllocationsPerFrame,
                        d.finishAllocations, d.warmupAllocations);
        }
        std::filesystem::remove_all(o.dataDir);
        return 0;
    }

    const int quality = pickedQuality();
    if (quality < 0) {
        std::fprintf(stderr, "bench_level: no window could be made\n");
        return 1;
    }
    std::printf("level.quality: %d\n", quality);

    startupFigures(quality, levels);

    const int frames = int(seconds / kFrame);
    double q2Switched = 0;
    {
        bench::GameOptions o;
        o.headless = false;
        o.quality = quality;
        o.dataDir = freshDir("play");
        bench::Game g(o);
        if (!g.ok()) return 1;
        Player player(g);
        player.trace_ = trace;
        Application* app = g.engine().service<Application>();
        double worst = 0, worstP99 = 0, cpu = 0, allocations = 0, otherThreads = 0;
        long levelEnd = 0;
        for (int level : levels) {
            if (!player.start(level)) return 1;
            const double ff = player.frame();
            if (std::getenv("TV_BENCH_DEBUG")) {
                std::fprintf(stderr, "first frame L%d %.1f ms; next: %.1f %.1f %.1f\n", level, ff, player.frame(), player.frame(), player.frame());
            }
            Drive d = player.drive(frames, 30);
            if (trace) {
                std::fprintf(stderr, "== allocations while driving level %d\n", level);
                bench::printAllocationTraces(stderr);
                bench::clearAllocationTraces();
            }
            const double med = bench::median(d.ms), p99 = bench::percentile(d.ms, 0.99);
            std::printf("level.frame.L%d: %.1f ms (p99 %.1f, %.0f triangles)\n", level, med, p99, d.triangles);
            worst = std::max(worst, med);
            worstP99 = std::max(worstP99, p99);
            cpu = std::max(cpu, d.cpuPerFrame);
            allocations = std::max(allocations, d.allocationsPerFrame);
            otherThreads = std::max(otherThreads, d.otherThreadAllocationsPerFrame);
            levelEnd = std::max(levelEnd, d.finishAllocations);
        }
        std::printf("level.frame: %.1f ms\n", worst);
        std::printf("level.frame.p99: %.1f ms\n", worstP99);
        std::printf("level.cpu: %.1f ms\n", cpu);
        std::printf("level.allocations: %.3f per frame\n", allocations);
        std::printf("level.allocations.threads: %.3f per frame\n", otherThreads);
        std::printf("level.allocations.level_end: %ld\n", levelEnd);

        // Every quality level on the last level, a few seconds each, switched as the settings screen
        // does: in the window the start-up level made.
        const int qFrames = std::max(60, frames / 4);
        double qAllocations = 0;
        long qSwitch = 0;
        if (!player.start(levels.back())) return 1;
        for (int q = 0; q < int(app->qualityLevels().size()); ++q) {
            app->setQualityLevel(q, true);
            Drive d = player.drive(qFrames, 20);
            qAllocations = std::max(qAllocations, d.allocationsPerFrame);
            qSwitch = std::max(qSwitch, d.warmupAllocations);
            if (trace) {
                std::fprintf(stderr, "== allocations at quality %d\n", q);
                bench::printAllocationTraces(stderr);
                bench::clearAllocationTraces();
            }
            std::printf("level.frame.q%d: %.1f ms\n", q, bench::median(d.ms));
            std::printf("level.cpu_all.q%d: %.1f ms\n", q, d.allThreadsPerFrame);
            if (q == 2) q2Switched = bench::median(d.ms);
        }
        std::printf("level.allocations.quality: %.3f per frame\n", qAllocations);
        std::printf("level.allocations.quality_switch: %ld\n", qSwitch);
        std::filesystem::remove_all(o.dataDir);
    }

    if (probe && !probeRounds(levels.back(), frames / 4, q2Switched)) return 1;
    return 0;
}
