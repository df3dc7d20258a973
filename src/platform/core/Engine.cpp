/*
 * Owns the services and the current scene, and moves both through each frame in a fixed order. A
 * frame advances the clock, lets services begin, runs the scene's fixed steps, updates and
 * rendering, lets services end, then deals with a pending scene load. Services are called through
 * one ordered list that is not resized during a pass; additions and removals settle when the
 * outermost pass ends. loadScene just records a request, whereas setScene swaps scenes at once.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace tv {

Engine::Engine(EngineDesc desc) : desc_(std::move(desc)) {
    // Zero or negative settings fall back to 0.02 s per step and a third of a second of owed time.
    time_.fixedDeltaTime = desc_.fixedStep > 0 ? desc_.fixedStep : 0.02;
    time_.maxOwed = desc_.maxOwed > 0 ? desc_.maxOwed : 1.0 / 3.0;
    time_.developmentBuild = desc_.developmentBuild;
}

Engine::~Engine() {
    // The scene goes first, while the services its objects may use still exist.
    scene_.reset();
    // Services go in reverse order of arrival: later ones may use earlier ones.
    std::vector<ServiceSlot> slots = serviceOrder_;
    slots.insert(slots.end(), joining_.begin(), joining_.end());
    std::sort(slots.begin(), slots.end(), [](const ServiceSlot& a, const ServiceSlot& b) { return a.arrival > b.arrival; });
    for (const ServiceSlot& slot : slots)
        for (auto& [k, v] : services_)
            if (v && v.get() == slot.service) {
                // The entry stays in the map with a null pointer, so a later destructor looking
                // this service up gets null.
                v.reset();
                break;
            }
    services_.clear();
    retired_.clear();
}

// ---- services -------------------------------------------------------------------------------------

void Engine::placeService(const ServiceSlot& slot) {
    // upper_bound puts the new slot after those of equal order: with Display, Input, Input, Game,
    // another Input goes in at index 3.
    auto at = std::upper_bound(serviceOrder_.begin(), serviceOrder_.end(), slot.order,
                               [](ServiceOrder o, const ServiceSlot& s) { return o < s.order; });
    serviceOrder_.insert(at, slot);
}

void Engine::addServiceAs(std::type_index type, std::unique_ptr<EngineService> s, ServiceOrder order) {
    std::unique_ptr<EngineService>& owner = services_[type];
    if (owner) {
        // In the old one's place; it may be the caller, so it lives until the pass is over.
        for (std::vector<ServiceSlot>* list : {&serviceOrder_, &joining_})
            for (ServiceSlot& slot : *list)
                if (slot.service == owner.get()) slot.service = s.get();
        retired_.push_back(std::move(owner));
        owner = std::move(s);
        if (servicePasses_ == 0) retired_.clear();
        return;
    }
    ServiceSlot slot{s.get(), order, arrivals_++};
    owner = std::move(s);
    if (servicePasses_ > 0) joining_.push_back(slot);
    else placeService(slot);
}

bool Engine::removeServiceAs(std::type_index type) {
    auto it = services_.find(type);
    if (it == services_.end()) return false;
    for (std::vector<ServiceSlot>* list : {&serviceOrder_, &joining_})
        for (ServiceSlot& slot : *list)
            if (slot.service == it->second.get()) slot.service = nullptr;
    retired_.push_back(std::move(it->second));
    // Out of the map before it is freed, so its own destructor no longer finds it by type.
    services_.erase(it);
    if (servicePasses_ == 0) settleServices();
    return true;
}

template <class F>
void Engine::eachService(F hook) {
    struct Pass {
        Engine& e;
        explicit Pass(Engine& engine) : e(engine) { ++e.servicePasses_; }
        ~Pass() {
            // Passes nest when a hook swaps scenes, since setScene starts its own; the lists are
            // tidied once the outermost ends.
            if (--e.servicePasses_ == 0) e.settleServices();
        }
    } pass(*this);
    // By index, and only as far as the list reached when the pass began.
    for (size_t i = 0, n = serviceOrder_.size(); i < n; ++i)
        if (EngineService* s = serviceOrder_[i].service) hook(*s);
}

void Engine::settleServices() {
    std::erase_if(serviceOrder_, [](const ServiceSlot& s) { return s.service == nullptr; });
    std::vector<ServiceSlot> joining;
    joining.swap(joining_);
    for (const ServiceSlot& slot : joining)
        if (slot.service) placeService(slot);
    // Freed last: a service's destructor may still look another up.
    std::vector<std::unique_ptr<EngineService>> retired;
    // Swapped into a local, so a destructor that adds or removes services finds retired_ empty
    // rather than half cleared.
    retired.swap(retired_);
}

std::string Engine::activeSceneName() const { return scene_ ? scene_->name() : std::string(); }

Scene& Engine::newScene(std::string name, int buildIndex) {
    auto s = std::make_unique<Scene>(*this, std::move(name), buildIndex);
    return setScene(std::move(s));
}

Scene& Engine::setScene(std::unique_ptr<Scene> scene) {
    scene_.reset();
    scene_ = std::move(scene);
    // Time owed to the old scene would otherwise give the new one extra fixed steps in its first
    // frame.
    owed_ = 0;
    scene_->activate();
    Scene& active = *scene_;
    eachService([&active](EngineService& s) { s.sceneChanged(active); });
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
        // A null scene with an ok result still has to report an error, so one is filled in.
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
    eachService([](EngineService& s) { s.beginFrame(); });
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
        // With a step of 0.02 and 0.05 owed, two steps run and 0.01 stays for the next frame. The
        // scale is read again each time round, so a step that brings it to zero stops the rest.
        while (owed_ + Time::kEpsilon >= step && t.effectiveScale() > 0) {
            owed_ -= step;
            t.fixedTime += step;
            sc->runFixedUpdate();
            sc->runSystemsFixedStep(step);
        }
        // The epsilon can let a step run when slightly too little is owed, which leaves a tiny
        // negative.
        if (owed_ < 0) owed_ = 0;
        t.inFixedStep = false;
        t.deltaTime = savedDelta;
        // Passes how far the leftover reaches into the next step: 0.01 of 0.02 gives 0.5.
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
    eachService([](EngineService& s) { s.endFrame(); });
    if (sc) {
        // 8. End-of-frame routines; 9. deferred destroys.
        sc->resumeRoutines(WaitKind::EndOfFrame);
        sc->flushDestroys();
    }
    // 9. A scene asked for during the frame replaces this one, once its content is here.
    if (pendingLoad_ >= 0) {
        const SceneEntry* e = sceneEntry(pendingLoad_);
        // When the content is not ready the request stays pending and is tried again at the end of
        // the next frame; an index the table no longer has is dropped.
        if (!e || !ready_ || ready_(*e)) {
            // Cleared before loading, so a loadScene call made while the new scene starts up is
            // kept as a new request.
            pendingLoad_ = -1;
            if (e) loadSceneNow(*e);
        }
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
