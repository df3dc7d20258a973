// Frame time of a level-sized scene at 1280 x 720 through the GL backend, printed as
// `name: value unit`. Runs on SDL's offscreen driver with two llvmpipe threads unless the
// environment says otherwise.
//
// Each frame is timed from the engine frame to the moment its pixels are drawn (median and p99).
// With --pipelined the bench does not wait, so llvmpipe draws while the next frame is prepared,
// and only the mean over the run (which includes drawing the last frame) is meaningful.
//
// After the main run at the chosen level (the start-up level unless told), every quality level is
// timed briefly: render.frame.levelN.
//
//   bench_render [--frames N] [--quality Q] [--screenshot FILE.png] [--gles] [--pipelined] [--no-levels]
//                [--night]
//                [--no-hud] [--no-lamps] [--no-terrain] [--no-scenery] [--no-sky]
#include "CountingAllocator.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/resource.h>
#include <string>
#include <vector>

#include "DemoScene.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/Terrain.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Quality.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTypes.h"


int main(int argc, char** argv) {
    int frames = 300, quality = tv::kDefaultQualityLevel;
    std::string shot;
    bool gles = false, pipelined = false, levels = true, night = false, hud = true, lamps = true, terrain = true, scenery = true, sky = true;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) frames = std::max(1, std::atoi(argv[++i]));
        else if (a == "--quality" && i + 1 < argc) quality = std::atoi(argv[++i]);
        else if (a == "--screenshot" && i + 1 < argc) shot = argv[++i];
        else if (a == "--gles") gles = true;
        else if (a == "--pipelined") pipelined = true;
        else if (a == "--no-levels") levels = false;
        else if (a == "--night") night = true;
        // Switches for finding where the time goes.
        else if (a == "--no-hud") hud = false;
        else if (a == "--no-lamps") lamps = false;
        else if (a == "--no-terrain") terrain = false;
        else if (a == "--no-scenery") scenery = false;
        else if (a == "--no-sky") sky = false;
        else {
            std::fprintf(stderr, "usage: bench_render [--frames N] [--quality Q] [--screenshot FILE.png] [--gles]\n");
            return 2;
        }
    }
    setenv("LP_NUM_THREADS", "2", 0);
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);

    tv::EngineDesc desc;
    desc.headless = false;
    desc.window.windowed = true;
    desc.window.width = 1280;
    desc.window.height = 720;
    desc.window.vsync = false;
    desc.window.hidden = true;
    desc.window.gles = gles;
    desc.quality = quality;
    tv::Engine engine(desc);
    tv::registerRenderTypes(engine.types());
    tv::registerRenderAssets(engine.assets());
    std::string error;
    tv::Application* app = tv::Application::install(engine, error);
    if (!app) {
        std::fprintf(stderr, "bench_render: %s\n", error.c_str());
        return 1;
    }
    tv::Scene& scene = engine.newScene("bench");
    tv::DemoScene demo = tv::buildDemoScene(engine, scene);
    tv::Renderer& renderer = app->renderService().renderer();
    if (!hud) scene.system<tv::RenderSystem>().removeOverlay(demo.hud.get());
    if (night) {
        // The same farm by night: a dim blue moon, so the lamps do the lighting.
        scene.forEachObject([&](tv::GameObject& g) {
            if (auto* e = g.getComponent<tv::Environment>()) {
                e->skyTop = {0.02f, 0.03f, 0.08f, 1};
                e->skyHorizon = {0.08f, 0.1f, 0.18f, 1};
                e->fogColor = {0.06f, 0.08f, 0.14f, 1};
                e->ambientIntensity = 0.25f;
            }
            if (auto* l = g.getComponent<tv::Light>(); l && l->type == tv::Light::Type::Directional) {
                l->color = {0.6f, 0.7f, 1.f, 1};
                l->intensity = 0.15f;
            }
        });
    }
    if (!sky) demo.camera->getComponent<tv::Camera>()->clearFlags = tv::Camera::ClearFlags::SolidColor;
    scene.forEachObject([&](tv::GameObject& g) {
        if (!lamps)
            if (auto* l = g.getComponent<tv::Light>(); l && l->type != tv::Light::Type::Directional) l->setEnabled(false);
        if (!terrain)
            if (auto* t = g.getComponent<tv::Terrain>()) t->setEnabled(false);
        if (!scenery)
            if (auto* r = g.getComponent<tv::MeshRenderer>()) r->setEnabled(false);
    });

    using Clock = std::chrono::steady_clock;
    const double dt = 1.0 / 60;
    // A slow pan, so the view and its culling change from frame to frame.
    auto move = [&](int f) {
        float a = float(f) * 0.15f;
        demo.camera->transform().setEulerAngles({12, 12 + 20 * std::sin(a * tv::kDeg2Rad * 4), 0});
    };
    for (int f = 0; f < 30; ++f) {
        move(f);
        engine.frame(dt);
        renderer.finish();
    }
    std::vector<double> ms;
    ms.reserve(size_t(frames));
    long allocBefore = tv::bench::allocationCount();
    auto cpuNow = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
    };
    double cpuBefore = cpuNow();
    for (int f = 0; f < frames; ++f) {
        move(30 + f);
        auto t0 = Clock::now();
        engine.frame(dt);
        if (!pipelined) renderer.finish();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    auto tEnd = Clock::now();
    renderer.finish();
    double drainMs = std::chrono::duration<double, std::milli>(Clock::now() - tEnd).count();
    long allocs = tv::bench::allocationCount() - allocBefore;
    double cpuPerFrame = (cpuNow() - cpuBefore) / double(frames);
    tv::RenderStats st = renderer.stats();
    double totalMs = drainMs;
    for (double m : ms) totalMs += m;
    std::sort(ms.begin(), ms.end());
    double median = ms[ms.size() / 2];
    double p99 = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    if (!pipelined) {
        std::printf("render.frame: %.2f ms\n", median);
        std::printf("render.frame.p99: %.2f ms\n", p99);
    }
    std::printf("%s: %.2f ms\n", pipelined ? "render.frame.pipelined_mean" : "render.frame.mean", totalMs / double(frames));
    // CPU time of all threads (the game's and llvmpipe's): steadier than wall time on a busy machine.
    std::printf("render.frame.cpu: %.2f ms\n", cpuPerFrame);
    std::printf("render.quality: %d level\n", app->qualityLevel());
    std::printf("render.triangles: %d triangles\n", st.triangles);
    std::printf("render.scene_triangles: %d triangles\n", demo.triangles);
    std::printf("render.draw_calls: %d calls\n", st.drawCalls);
    std::printf("render.shadow_draw_calls: %d calls\n", st.shadowDrawCalls);
    std::printf("render.terrain_chunks: %d chunks\n", st.terrainChunksDrawn);
    std::printf("render.ui_quads: %d quads\n", st.spriteQuads);
    std::printf("render.allocations_per_frame: %.2f allocations\n", double(allocs) / double(frames));
    if (!shot.empty()) {
        app->requestScreenshot(shot);
        engine.frame(dt);
    }
    if (levels && !pipelined) {
        for (int level = 0; level < int(tv::qualityLevels().size()); ++level) {
            app->setQualityLevel(level);
            std::vector<double> lm;
            for (int f = 0; f < 70; ++f) {
                move(f);
                auto t0 = Clock::now();
                engine.frame(dt);
                renderer.finish();
                if (f >= 10) lm.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
            }
            std::sort(lm.begin(), lm.end());
            std::printf("render.frame.level%d: %.2f ms\n", level, lm[lm.size() / 2]);
        }
    }
    return 0;
}
