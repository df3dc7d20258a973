#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"

namespace tv {

class Engine;

// Per-scene engine machinery (physics world, UI dispatch, render lists) hooked into the frame.
// Made on first use with `scene.system<T>()`; T needs a constructor taking Scene&.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // Lower runs first within a phase.
    virtual int order() const { return 0; }
    // Frame step 2: UI dispatch.
    virtual void beforeFixedSteps() {}
    // Frame step 3, after every fixed-update hook of the step: the physics step and its events.
    virtual void fixedStep(double dt) { (void)dt; }
    // Once per frame after the fixed-step loop; alpha = owed time / fixed step, for interpolation.
    virtual void afterFixedSteps(double alpha) { (void)alpha; }
    // Frame step 7.
    virtual void render() {}
    // Just before the scene's objects are deleted.
    virtual void sceneUnloading() {}
};

class Scene {
public:
    Scene(Engine& engine, std::string name, int buildIndex = -1);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    // A live scene runs hooks as objects appear; a scene being loaded is not live until activate().
    bool live() const { return live_; }

    // New active object; in a live scene its components wake as they are added.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Copies a template subtree (components and their scene fields; references inside the subtree
    // point at the copy) and places it at a world pose. The copy wakes at once.
    GameObject* instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent = nullptr);
    // Takes effect at the end of the frame; the object and its children are gone after that.
    void destroy(GameObject* object);

    // Lookups among active objects: name, or a path "A/B/C" from a root. For start-up, not per frame.
    GameObject* find(std::string_view nameOrPath) const;
    // Any active state; path from a root.
    GameObject* findPath(std::string_view path) const;
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    template <class T>
    T* findObjectOfType() const {
        for (Behaviour* b : behaviours_)
            if (b && b->isActiveAndEnabled())
                if (auto* t = dynamic_cast<T*>(b)) return t;
        return dynamic_cast<T*>(firstActiveComponent([](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }));
    }
    const std::vector<GameObject*>& roots() const { return roots_; }
    // Every object, depth first in sibling order.
    void forEachObject(const std::function<void(GameObject&)>& fn) const;
    size_t objectCount() const { return objects_.size(); }

    template <class T>
    T& system() {
        auto it = systems_.find(typeid(T));
        if (it != systems_.end()) return static_cast<T&>(*it->second);
        auto s = std::make_unique<T>(*this);
        T& ref = *s;
        addSystem(typeid(T), std::move(s));
        return ref;
    }
    template <class T>
    T* findSystem() const {
        auto it = systems_.find(typeid(T));
        return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // ---- driven by the engine's frame ----
    void activate();
    void runStarts();
    void runFixedUpdate();
    void runSystemsBeforeFixed();
    void runSystemsFixedStep(double dt);
    void runSystemsAfterFixed(double alpha);
    void runUpdate();
    void runLateUpdate();
    void runRender();
    void resumeRoutines(WaitKind phase);
    void flushDestroys();
    void sendApplicationQuit();

    // ---- routines (used by Behaviour) ----
    RoutineHandle startRoutine(Behaviour& owner, std::string_view name, Routine r);
    void stopRoutine(RoutineHandle h);
    void stopRoutines(Behaviour& owner, std::string_view name);
    void stopAllRoutines(Behaviour& owner);
    size_t routineCount() const;

    // ---- bookkeeping (used by GameObject) ----
    void registerComponent(Component& c);
    void componentActivityChanged(Component& c, bool objectChange);
    void reparented(GameObject& o);
    // Something that decides which behaviours' hooks run changed (an object shown or hidden, a
    // behaviour enabled, started, added or removed, an empty hook found).
    void behavioursChanged() { ++behaviourEpoch_; }

private:
    friend class GameObject;
    void addSystem(std::type_index t, std::unique_ptr<SceneSystem> s);
    std::vector<Component*> allComponents() const;
    // The first active and enabled component, depth first in sibling order, that `match` accepts.
    Component* firstActiveComponent(bool (*match)(const Component&)) const;
    void destroyNow(GameObject& o);
    void unlinkComponent(Component& c);
    void listRunnable();
    template <void (Behaviour::*Hook)()>
    void runHook(const std::vector<uint32_t>& list);

    Engine& engine_;
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    bool unloading_ = false;
    uint32_t nextId_ = 1;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    std::vector<Behaviour*> behaviours_;
    // Indices into behaviours_ of those started, active and enabled whose hook is not empty, as
    // they were at behaviourEpoch_ == listedEpoch_: a frame visits only what has work.
    std::vector<uint32_t> runsUpdate_, runsFixedUpdate_, runsLateUpdate_;
    uint64_t behaviourEpoch_ = 1, listedEpoch_ = 0;
    bool behaviourHoles_ = false;  // a removed behaviour left a null in behaviours_
    std::vector<Behaviour*> pendingStart_;
    std::vector<GameObject*> pendingDestroy_;
    RoutineScheduler routines_;
    std::map<std::type_index, std::unique_ptr<SceneSystem>> systems_;
    std::vector<SceneSystem*> systemOrder_;
};

}  // namespace tv
