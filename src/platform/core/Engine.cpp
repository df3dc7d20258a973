#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace tv {

Engine::Engine(EngineDesc desc) : desc_(std::move(desc)) {
    time_.fixedDeltaTime = desc_.fixedStep > 0 ? desc_.fixedStep : 0.02;
    time_.maxOwed = desc_.maxOwed > 0 ? desc_.maxOwed : 1.0 / 3.0;
    time_.developmentBuild = desc_.developmentBuild;
}

Engine::~Engine() {
    scene_.reset();
    // Services go in reverse order of arrival: later ones may use earlier ones.
    for (auto it = serviceOrder_.rbegin(); it != serviceOrder_.rend(); ++it)
        for (auto& [k, v] : services_)
            if (v.get() == *it) {
                v.reset();
                break;
            }
    services_.clear();
}

std::string Engine::activeSceneName() const { return scene_ ? scene_->name() : std::string(); }

Scene& Engine::newScene(std::string name, int buildIndex) {
    auto s = std::make_unique<Scene>(*this, std::move(name), buildIndex);
    return setScene(std::move(s));
}

Scene& Engine::setScene(std::unique_ptr<Scene> scene) {
    scene_.reset();
    scene_ = std::move(scene);
    owed_ = 0;
    scene_->activate();
    for (EngineService* s : serviceOrder_) s->sceneChanged(*scene_);
    return *scene_;
}

const SceneEntry* Engine::sceneEntry(int buildIndex) const {
    for (const SceneEntry& e : table_)
        if (e.buildIndex == buildIndex) return &e;
    return nullptr;
}

const SceneEntry* Engine::sceneEntry(std::string_view name) const {
    for (const SceneEntry& e : table_)
        if (e.name == name) return &e;
    return nullptr;
}

bool Engine::loadScene(int buildIndex) {
    const SceneEntry* e = sceneEntry(buildIndex);
    if (!e) {
        logError("load scene: no scene with build index " + std::to_string(buildIndex));
        return false;
    }
    pendingLoad_ = e->buildIndex;
    return true;
}

bool Engine::loadScene(std::string_view name) {
    const SceneEntry* e = sceneEntry(name);
    if (!e) {
        logError("load scene: no scene named \"" + std::string(name) + "\"");
        return false;
    }
    pendingLoad_ = e->buildIndex;
    return true;
}

LoadResult Engine::loadSceneNow(const SceneEntry& entry) {
    if (!loader_) return LoadResult::fail(LoadCode::UnknownScene, "no scene loader installed");
    LoadResult res;
    std::unique_ptr<Scene> s = loader_(*this, entry, res);
    if (!s || !res.ok()) {
        if (res.ok()) res = LoadResult::fail(LoadCode::MissingFile, "scene loader returned nothing");
        logError("scene \"" + entry.name + "\" (" + entry.file + ") not loaded: " + loadCodeName(res.code) + ": " +
                 res.message);
        return res;
    }
    setScene(std::move(s));
    return {};
}

void Engine::frame(double dt) {
    if (dt < 0) dt = 0;
    Time& t = time_;
    const double scaled = dt * t.effectiveScale();
    t.frameCount++;
    t.unscaledTime += dt;
    t.time += scaled;

    // 1. Platform events into input state.
    for (EngineService* s : serviceOrder_) s->beginFrame();
    Scene* sc = scene_.get();
    if (sc) {
        // 2. UI dispatch.
        sc->runSystemsBeforeFixed();
        // 3. Fixed steps.
        owed_ = std::min(owed_ + scaled, t.maxOwed);
        const double step = t.fixedDeltaTime;
        t.inFixedStep = true;
        const double savedDelta = scaled;
        t.deltaTime = step;
        while (owed_ + Time::kEpsilon >= step && t.effectiveScale() > 0) {
            owed_ -= step;
            t.fixedTime += step;
            sc->runFixedUpdate();
            sc->runSystemsFixedStep(step);
        }
        if (owed_ < 0) owed_ = 0;
        t.inFixedStep = false;
        t.deltaTime = savedDelta;
        sc->runSystemsAfterFixed(step > 0 ? owed_ / step : 0);
        // 4-6. Updates, routines, late updates.
        sc->runUpdate();
        sc->resumeRoutines(WaitKind::Seconds);
        sc->runLateUpdate();
        // 7. Render.
        sc->runRender();
    } else {
        t.deltaTime = scaled;
    }
    for (EngineService* s : serviceOrder_) s->endFrame();
    if (sc) {
        // 8. End-of-frame routines; 9. deferred destroys.
        sc->resumeRoutines(WaitKind::EndOfFrame);
        sc->flushDestroys();
    }
    // 9. A scene asked for during the frame replaces this one.
    if (pendingLoad_ >= 0) {
        const SceneEntry* e = sceneEntry(pendingLoad_);
        pendingLoad_ = -1;
        if (e) loadSceneNow(*e);
    }
}

void Engine::runFrames(int count, double dt) {
    for (int i = 0; i < count && !quitRequested_; ++i) frame(dt);
}

void Engine::quit() {
    if (quitRequested_) return;
    if (scene_) scene_->sendApplicationQuit();
    quitRequested_ = true;
}

}  // namespace tv
