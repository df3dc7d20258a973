// Terrain edits and authored ground, printed as `name: value unit`:
//   terrain.rut               one rut request (press and paint) on a level-sized 513 terrain with
//                             tractors resting on it, the collider's contact refresh included
//   terrain.rut.per_frame     four wheels at ten requests a second, per 1/60 s frame, and
//   terrain.rut.frame_share   that as a share of a 16.7 ms frame
//   render.terrain_upload     re-uploading the chunks one frame's ruts touched (four wheels),
//                             through the GL backend on SDL's offscreen driver
//   scene.load.terrain        loading a field level on authored 513 maps headless to its first
//                             frame, first load (maps decoded); .again: later loads (maps kept)
//   render.terrain_chunks     building every chunk of that level's terrain (vertices, colours and
//                             level of detail), as a windowed load does before its first frame
#include "CountingAllocator.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameTypes.h"
#include "implements/TerrainDeformer.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderService.h"
#include "platform/render/Renderer.h"
#include "platform/render/TerrainRenderer.h"
#include "platform/scene_io/ContentSource.h"
#include "platform/scene_io/SceneFileLoader.h"
#include "platform/setup/PlatformSetup.h"

namespace {

using namespace tv;
using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void print(const char* name, double value, const char* unit) { std::printf("%s: %.2f %s\n", name, value, unit); }

// A 250 m field level's ground: 513 samples, 512 texels, four layers, with a deformer.
struct Field {
    Terrain* terrain = nullptr;
    TerrainDeformer* deformer = nullptr;
    std::vector<Rigidbody*> bodies;

    Field(Engine& engine, Scene& scene, int tractors) {
        GameObject* g = scene.createObject("Ground");
        g->transform().setPosition({-125, -6, -125});
        terrain = g->addComponent<Terrain>();
        terrain->size = {250, 30, 250};
        terrain->heightmapResolution = 513;
        terrain->alphamapResolution = 512;
        terrain->baseHeight = 0.2f;
        terrain->noiseHeight = 0.01f;
        terrain->rebuild();
        g->addComponent<TerrainCollider>();
        deformer = static_cast<TerrainDeformer*>(g->addComponent(*engine.types().find("TerrainDeformer")));
        deformer->terrainDeformationTextureNum = 2;
        for (int i = 0; i < tractors; ++i) {
            GameObject* b = scene.createObject("Tractor");
            const float x = float(i % 4) * 12.f - 18.f, z = float(i / 4) * 12.f - 18.f;
            b->transform().setPosition({x, terrain->worldHeight(x, z) + 0.9f, z});
            auto* rb = b->addComponent<Rigidbody>();
            rb->mass = 3000;
            auto* box = b->addComponent<BoxCollider>();
            box->size = {2, 1.5f, 4};
            box->center = {0, 0.8f, 0};
            for (int w = 0; w < 4; ++w) {
                GameObject* wo = scene.createObject("Wheel", b);
                wo->transform().setLocalPosition({w % 2 ? 0.9f : -0.9f, 0, w < 2 ? 1.3f : -1.0f});
                wo->addComponent<WheelCollider>()->radius = 0.7f;
            }
            bodies.push_back(rb);
        }
    }
};

void rutBench() {
    Engine engine;
    registerPlatformTypes(engine.types());
    registerGameTypes(engine.types());
    Scene& scene = engine.newScene("ruts");
    Field f(engine, scene, 8);
    engine.runFrames(120, 1.0 / 50.0);  // resting on their springs
    std::vector<double> us;
    const int n = 4000;
    us.reserve(n);
    const uint64_t heightsBefore = f.terrain->terrainData().heightsVersion();
    const uint64_t alphaBefore = f.terrain->terrainData().alphamapsVersion();
    for (int k = 0; k < n; ++k) {
        // Under and beside the resting bodies, so each refresh has contacts to clear.
        const Rigidbody* rb = f.bodies[size_t(k) % f.bodies.size()];
        Vec3 p = rb->position() + Vec3(float(k % 5) * 0.4f - 0.8f, 0, float((k / 5) % 5) * 0.4f - 0.8f);
        auto t0 = Clock::now();
        f.deformer->DestroyTerrain(p, 1.02f, 0.05f, true);
        us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    // Every request pressed and painted: a refused block would time nothing.
    if (f.terrain->terrainData().heightsVersion() - heightsBefore != uint64_t(n) ||
        f.terrain->terrainData().alphamapsVersion() - alphaBefore != uint64_t(n)) {
        std::fprintf(stderr, "bench_terrain: some rut requests wrote nothing\n");
        std::exit(1);
    }
    const double m = median(us);
    print("terrain.rut", m, "us");
    // 4 wheels x 10 requests a second = 0.67 requests in a 1/60 s frame.
    print("terrain.rut.per_frame", m * 40.0 / 60.0, "us");
    std::printf("terrain.rut.frame_share: %.4f %%\n", m * 40.0 / 60.0 / 16667.0 * 100.0);
}

void loadBench() {
    Engine engine;
    registerPlatformTypes(engine.types());
    registerGameTypes(engine.types());
    registerPlatformAssets(engine);
    registerGameAssets(engine);
    DirectoryContent content(TV_CONTENT_DIR);
    auto once = [&] {
        std::vector<LoadError> errors;
        auto t0 = Clock::now();
        SceneFileLoader loader(engine, content);
        auto s = loader.load(SceneEntry{11, "Rotavator5", "scenes/rotavator5.json"}, errors);
        if (!s) {
            std::fprintf(stderr, "bench_terrain: %s\n", errors.empty() ? "no scene" : errors.front().text().c_str());
            std::exit(1);
        }
        engine.setScene(std::move(s));
        engine.frame(1.0 / 60.0);  // the scene wakes: the terrain takes its maps, the collider its heights
        return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    };
    print("scene.load.terrain", once(), "ms");
    std::vector<double> again;
    for (int i = 0; i < 5; ++i) again.push_back(once());
    print("scene.load.terrain.again", median(again), "ms");

    Terrain* terrain = nullptr;
    engine.scene()->forEachObject([&](GameObject& g) {
        if (!terrain) terrain = g.getComponent<Terrain>();
    });
    if (!terrain) {
        std::fprintf(stderr, "bench_terrain: the field level has no terrain\n");
        std::exit(1);
    }
    TerrainRenderData chunks(terrain->terrainData());
    std::vector<Vec3> colors;
    TerrainRenderer::fillLayerColors(terrain->layerColors, colors);
    chunks.setLayerColors(colors);
    std::vector<TerrainVertex> scratch;
    std::vector<double> build;
    int evenSum = 0;
    for (int i = 0; i < 9; ++i) {
        auto t0 = Clock::now();
        for (int cz = 0; cz < chunks.chunksZ(); ++cz)
            for (int cx = 0; cx < chunks.chunksX(); ++cx) {
                float minY = 0, maxY = 0;
                int even = 0;
                chunks.buildChunk(cx, cz, scratch, minY, maxY, &even);
                evenSum += even;
            }
        build.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    if (evenSum == 0) {
        std::fprintf(stderr, "bench_terrain: no chunk of the field is even: the level-of-detail check went untimed\n");
        std::exit(1);
    }
    print("render.terrain_chunks", median(build), "ms");
}

int uploadBench() {
    setenv("LP_NUM_THREADS", "2", 0);
    if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    EngineDesc desc;
    desc.headless = false;
    desc.window.windowed = true;
    // A small picture: the upload is the same at any size, and less drawing means less noise.
    desc.window.width = 320;
    desc.window.height = 180;
    desc.window.vsync = false;
    desc.window.hidden = true;
    Engine engine(desc);
    registerPlatformTypes(engine.types());
    registerGameTypes(engine.types());
    registerPlatformAssets(engine);
    registerGameAssets(engine);
    std::string error;
    Application* app = Application::install(engine, error);
    if (!app) {
        std::fprintf(stderr, "bench_terrain: %s\n", error.c_str());
        return 1;
    }
    Scene& scene = engine.newScene("upload");
    Field f(engine, scene, 0);
    GameObject* cam = scene.createObject("Camera");
    cam->transform().setPosition({0, 6, -20});
    cam->transform().setEulerAngles({15, 0, 0});
    cam->addComponent<Camera>();
    GameObject* sun = scene.createObject("Sun");
    sun->transform().setEulerAngles({50, 30, 0});
    sun->addComponent<Light>()->type = Light::Type::Directional;
    Renderer& renderer = app->renderService().renderer();
    for (int i = 0; i < 20; ++i) {
        engine.frame(1.0 / 60.0);
        renderer.finish();
    }
    // Frames with and without one frame's ruts (four wheels, a tractor's width apart, moving on):
    // the difference is the re-upload of the touched chunks.
    std::vector<double> plain, edited, diff;
    float z = -10;
    for (int i = 0; i < 400; ++i) {
        const bool edit = i % 2 == 1;
        if (edit) {
            z += 0.4f;
            for (float x : {-0.9f, 0.9f})
                for (float dz : {0.f, 2.3f}) f.deformer->DestroyTerrain({x, 0, z + dz}, 1.02f, 0.05f, true);
        }
        auto t0 = Clock::now();
        engine.frame(1.0 / 60.0);
        renderer.finish();
        (edit ? edited : plain).push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        if (edit) diff.push_back(edited.back() - plain.back());
    }
    // Each edited frame against the plain one just before it: steadier on a busy machine than
    // two medians apart.
    print("render.terrain_upload", std::max(0.0, median(diff)), "ms");
    print("render.terrain_upload.frame", median(edited), "ms");
    return 0;
}

}  // namespace

int main() {
    rutBench();
    loadBench();
    return uploadBench();
}
