/*
 * Owns a scene's objects, components and systems and drives their hooks from waking to teardown.
 * Components are registered in behaviours_, woken when their object becomes active in the scene,
 * queued for start() and then called in registration order by the update passes. Those passes use
 * index lists that are rebuilt when behaviourEpoch_ has moved on, so entries of behaviours_ are
 * nulled, not erased, until flushDestroys() closes the gaps. Destruction is queued by destroy()
 * and carried out in that same flush.
 */
#include "platform/core/Scene.h"

#include <algorithm>
#include <unordered_map>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace tv {

Scene::Scene(Engine& engine, std::string name, int buildIndex)
    : engine_(engine), name_(std::move(name)), buildIndex_(buildIndex) {
    behaviours_.reserve(256);
    pendingStart_.reserve(256);
}

Scene::~Scene() {
    // Set first, so that a hook run during teardown cannot start a routine after the list has been
    // cleared.
    unloading_ = true;
    for (SceneSystem* s : systemOrder_) s->sceneUnloading();
    // Destroying a routine's frame runs the destructors of its locals, so it happens while the
    // objects they may refer to still exist.
    routines_.clear();
    // Components leave their systems while the systems still exist.
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (c->live_) {
                // Cleared before the hook, so a nested activity change does not disable the
                // component a second time.
                c->live_ = false;
                c->onDisable();
            }
    // Only what woke gets its teardown: a scene that failed to load or was only validated ran no hooks.
    for (auto& o : objects_)
        for (auto& c : o->components_)
            if (c->awoken_) c->onDestroy();
    behaviours_.clear();
    roots_.clear();
    // Objects go before the systems, so a component's destructor can still reach a system.
    objects_.clear();
    systemOrder_.clear();
    systems_.clear();
}

void Scene::addSystem(std::type_index t, std::unique_ptr<SceneSystem> s) {
    SceneSystem* raw = s.get();
    systems_[t] = std::move(s);
    // upper_bound puts a system after those of equal order: adding a 10 to 0, 10, 20 gives 0, 10,
    // new 10, 20. Ties thus run in the order they were added.
    auto pos = std::upper_bound(systemOrder_.begin(), systemOrder_.end(), raw,
                                [](SceneSystem* a, SceneSystem* b) { return a->order() < b->order(); });
    systemOrder_.insert(pos, raw);
}

GameObject* Scene::createObject(std::string name, GameObject* parent) {
    auto o = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = o.get();
    // Objects and components draw from one counter, so an id is not shared between the two.
    raw->id_ = nextId_++;
    objects_.push_back(std::move(o));
    if (parent) {
        raw->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&raw->transform_);
        raw->transform_.markDirty();
    } else {
        roots_.push_back(raw);
    }
    // Under a parent that has not entered the scene, the object stays out as well and enters later
    // with that parent. A new object has no components yet, so no hooks need to run here.
    if (live_ && (!parent || parent->inScene_)) {
        raw->inScene_ = true;
        raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
        behavioursChanged();
    }
    return raw;
}

// Keeps roots_ equal to the set of objects without a parent. An object that was already a root
// keeps its place, and so its turn in searches and walks.
void Scene::reparented(GameObject& o) {
    bool isRoot = o.transform_.parent() == nullptr;
    auto it = std::find(roots_.begin(), roots_.end(), &o);
    if (isRoot && it == roots_.end()) roots_.push_back(&o);
    if (!isRoot && it != roots_.end()) roots_.erase(it);
}

namespace {
class CloneRemap : public RefRemap {
public:
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::unordered_map<const Component*, Component*> components;
    GameObject* map(GameObject* o) const override {
        auto it = objects.find(o);
        // A reference to something outside the copied tree is returned unchanged, so the copy
        // shares it with the original; one inside the tree leads to its counterpart.
        return it == objects.end() ? o : it->second;
    }
    Component* map(Component* c) const override {
        auto it = components.find(c);
        return it == components.end() ? c : it->second;
    }
};
}  // namespace

// Works in stages: copy the tree, copy the component fields, attach and place the root, then let
// it enter the scene. Hooks therefore see a finished copy.
GameObject* Scene::instantiate(const GameObject& original, Vec3 position, Quat rotation, GameObject* parent) {
    CloneRemap remap;
    std::vector<std::pair<const Component*, Component*>> pairs;
    // Build the copy outside the scene's hooks, then wake it whole.
    struct Builder {
        Scene& scene;
        CloneRemap& remap;
        std::vector<std::pair<const Component*, Component*>>& pairs;
        GameObject* copy(const GameObject& src, GameObject* parent) {
            auto o = std::make_unique<GameObject>(scene, src.name());
            GameObject* dst = o.get();
            dst->id_ = scene.nextId_++;
            dst->tag_ = src.tag_;
            dst->activeSelf_ = src.activeSelf_;
            dst->transform_.localPosition_ = src.transform_.localPosition_;
            dst->transform_.localRotation_ = src.transform_.localRotation_;
            dst->transform_.localScale_ = src.transform_.localScale_;
            dst->transform_.markDirty();
            scene.objects_.push_back(std::move(o));
            if (parent) {
                dst->transform_.parent_ = &parent->transform_;
                parent->transform_.children_.push_back(&dst->transform_);
            }
            // Recorded for the whole tree before fields are copied, as a field may point to an
            // object that comes later in the walk.
            remap.objects[&src] = dst;
            for (auto& c : src.components_) {
                // Without a type there is neither a way to create the component nor a field list
                // to copy. References to it from other copied components keep pointing at the
                // original.
                if (!c->type()) {
                    logWarning("instantiate: skipped an unregistered component on " + src.path());
                    continue;
                }
                auto nc = c->type()->create();
                Component* raw = nc.get();
                raw->owner_ = dst;
                raw->enabled_ = c->enabled_;
                dst->components_.push_back(std::move(nc));
                // Gives the copy its id and its place in the update order. It is not called yet,
                // since the passes skip a behaviour that has not started.
                scene.registerComponent(*raw);
                remap.components[c.get()] = raw;
                pairs.emplace_back(c.get(), raw);
            }
            for (Transform* ch : src.transform_.children()) copy(ch->gameObject(), dst);
            return dst;
        }
    } builder{*this, remap, pairs};

    // The root is built without a parent and attached below. Were it attached first, cloning an
    // object under itself would make the walk run into its own copy.
    GameObject* root = builder.copy(original, nullptr);
    // Needs the complete maps, hence a second pass over the pairs instead of copying fields as
    // each component is made.
    for (auto& [src, dst] : pairs)
        for (const FieldInfo& f : src->type()->fields) f.copy(*dst, *src, remap);
    if (parent) {
        root->transform_.parent_ = &parent->transform_;
        parent->transform_.children_.push_back(&root->transform_);
        root->transform_.markDirty();
    } else {
        roots_.push_back(root);
    }
    // Replaces the position and rotation taken from the original; the local scale stays as copied.
    root->transform_.setPosition(position);
    root->transform_.setRotation(rotation);
    if (live_) {
        root->enterScene();
        // Without a parent there is nothing above to hide the root, so only its own active flag
        // counts.
        root->refreshActive(parent ? parent->activeInHierarchy_ : true);
    }
    return root;
}

void Scene::destroy(GameObject* o) {
    // Null and repeated calls do nothing. The object stays usable, hooks included, until
    // flushDestroys() runs.
    if (!o || o->destroyed_) return;
    if (std::find(pendingDestroy_.begin(), pendingDestroy_.end(), o) == pendingDestroy_.end())
        pendingDestroy_.push_back(o);
}

void Scene::flushDestroys() {
    // Destroying may queue more (onDestroy hooks); loop until quiet.
    while (!pendingDestroy_.empty()) {
        std::vector<GameObject*> batch;
        // The batch is moved out so that hooks can append to pendingDestroy_ without disturbing
        // the loop over it; what they add is taken in the next round.
        batch.swap(pendingDestroy_);
        for (GameObject* o : batch)
            if (!o->destroyed_) destroyNow(*o);
    }
    // Frees the routines that were marked when their behaviours were unlinked above.
    routines_.flush();
    if (behaviourHoles_) {
        behaviourHoles_ = false;
        // Closing the gaps shifts indices, so it must not happen while a hook pass is running. The
        // change reported next makes the passes rebuild their lists.
        behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), nullptr), behaviours_.end());
        behavioursChanged();
    }
}

void Scene::destroyNow(GameObject& o) {
    // Children first, as their hooks may still look at the parent.
    while (!o.transform_.children_.empty()) {
        GameObject& child = o.transform_.children_.back()->gameObject();
        destroyNow(child);
    }
    if (o.inScene_ && o.activeInHierarchy_) {
        // Cleared before the components are told, so componentActivityChanged() finds them
        // inactive, calls onDisable() on the live ones and stops their routines.
        o.activeInHierarchy_ = false;
        behavioursChanged();
        for (auto& c : o.components_) componentActivityChanged(*c, true);
    }
    for (auto& c : o.components_) {
        // onDestroy() runs while the component is still listed; a component that was never active
        // gets no teardown hook.
        if (c->awoken_) c->onDestroy();
        unlinkComponent(*c);
    }
    o.destroyed_ = true;
    if (Transform* p = o.transform_.parent_) {
        auto& v = p->children_;
        v.erase(std::remove(v.begin(), v.end(), &o.transform_), v.end());
    } else {
        roots_.erase(std::remove(roots_.begin(), roots_.end(), &o), roots_.end());
    }
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == &o; });
    // This frees the object, so nothing may touch o afterwards.
    if (it != objects_.end()) objects_.erase(it);
}

void Scene::unlinkComponent(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        behavioursChanged();
        behaviourHoles_ = true;
        stopAllRoutines(*b);
        // Nulled in place because runHook() may be walking this list by index; erasing would shift
        // later behaviours under it. The same holds for pendingStart_ in runStarts().
        std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
        std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<Behaviour*>(nullptr));
    }
}

GameObject* Scene::findPath(std::string_view path) const {
    size_t slash = path.find('/');
    // For "a/b/c" this is "a", and "b/c" goes to the root's transform. Without a slash, the count
    // is npos and the whole name is taken.
    std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name() != first) continue;
        if (slash == std::string_view::npos) return r;
        // If the rest of the path is not found here, the search goes on, as another root may have
        // the same name.
        if (Transform* t = r->transform_.find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

namespace {
GameObject* findActiveByName(GameObject& o, std::string_view name) {
    // Cuts off the whole subtree, since nothing below an inactive object is active in the
    // hierarchy.
    if (!o.activeInHierarchy()) return nullptr;
    if (o.name() == name) return &o;
    for (Transform* c : o.transform().children())
        if (GameObject* f = findActiveByName(c->gameObject(), name)) return f;
    return nullptr;
}
}  // namespace

GameObject* Scene::find(std::string_view nameOrPath) const {
    if (nameOrPath.find('/') != std::string_view::npos) {
        GameObject* o = findPath(nameOrPath);
        // findPath() also reaches inactive objects, so activity is checked here to match the
        // search by plain name.
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    for (GameObject* r : roots_)
        if (GameObject* f = findActiveByName(*r, nameOrPath)) return f;
    return nullptr;
}

namespace {
// Depth first in sibling order until `visit` returns false; a stack instead of recursion, since
// a scene of a few thousand objects is walked many times while it loads.
template <class Visit>
void walkObjects(const std::vector<GameObject*>& roots, Visit&& visit) {
    // Filled in reverse so that the first root is on top and visited first; children are pushed in
    // reverse below for the same reason.
    std::vector<GameObject*> stack(roots.rbegin(), roots.rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!visit(*o)) return;
        // Read after the visit, so children added by the callback are walked too.
        const auto& children = o->transform().children();
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
}
}  // namespace

void Scene::forEachObject(const std::function<void(GameObject&)>& fn) const {
    walkObjects(roots_, [&](GameObject& o) {
        fn(o);
        return true;
    });
}

Component* Scene::firstActiveComponent(bool (*match)(const Component&)) const {
    Component* found = nullptr;
    walkObjects(roots_, [&](GameObject& o) {
        for (auto& c : o.components())
            if (c->isActiveAndEnabled() && match(*c)) {
                found = c.get();
                return false;
            }
        return true;
    });
    return found;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    forEachObject([&](GameObject& o) {
        // The walk cannot be cut short through forEachObject(), so the test on found keeps the
        // first match in tree order.
        if (!found && o.activeInHierarchy() && o.tag() == tag) found = &o;
    });
    return found;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    forEachObject([&](GameObject& o) {
        if (o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
    });
    return out;
}

// Includes inactive objects and disabled components.
std::vector<Component*> Scene::allComponents() const {
    std::vector<Component*> out;
    forEachObject([&](GameObject& o) {
        for (auto& c : o.components()) out.push_back(c.get());
    });
    return out;
}

// ---- lifecycle ----

void Scene::registerComponent(Component& c) {
    c.id_ = nextId_++;
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        // The position in this list sets the order in which update hooks run.
        behaviours_.push_back(b);
        behavioursChanged();
    }
}

// Brings a component in line with its object's activity and its own enabled flag. It may be called
// repeatedly: the awoken_, live_ and queuedStart_ flags let each hook run only on a real change.
void Scene::componentActivityChanged(Component& c, bool objectChange) {
    GameObject& o = c.gameObject();
    if (!o.inScene_) return;
    bool active = o.activeInHierarchy_;
    // Depends on the object alone, so a disabled component on an active object still gets awake().
    if (active && !c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    // enabled_ is read after awake(), so a component that disables itself there gets no
    // onEnable().
    bool want = active && c.enabled_ && !o.destroyed_;
    if (want && !c.live_) {
        c.live_ = true;
        c.onEnable();
        // Queued only until it has started. The flag prevents a second entry when a behaviour is
        // turned off and on again before the queue is run.
        if (auto* b = dynamic_cast<Behaviour*>(&c); b && !b->started_ && !c.queuedStart_) {
            c.queuedStart_ = true;
            pendingStart_.push_back(b);
        }
    } else if (!want && c.live_) {
        c.live_ = false;
        c.onDisable();
    }
    // Hiding an object stops the routines under it; disabling a behaviour does not.
    if (objectChange && !active)
        if (auto* b = dynamic_cast<Behaviour*>(&c)) stopAllRoutines(*b);
}

void Scene::activate() {
    if (live_) return;
    // Set before any hook runs, so that roots created by hooks enter the scene through
    // createObject().
    live_ = true;
    // All roots enter before the first one is refreshed, so waking one tree does not find the next
    // still outside the scene. Indices are used because hooks may add roots.
    for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->enterScene();
    for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->refreshActive(true);
}

void Scene::runStarts() {
    // The size is read again each time, so a behaviour enabled by another's start() is started in
    // this same pass.
    for (size_t i = 0; i < pendingStart_.size(); ++i) {
        Behaviour* b = pendingStart_[i];
        if (!b) continue;
        // Cleared even if start() is not called now: a behaviour disabled in the meantime leaves
        // the queue and is queued again when next enabled.
        b->queuedStart_ = false;
        if (!b->started_ && b->isActiveAndEnabled()) {
            b->started_ = true;
            behavioursChanged();
            b->start();
        }
    }
    pendingStart_.clear();
}

// Stores indices in ascending order, so each list keeps registration order. A set bit in
// emptyHooks_ leaves the behaviour out of that list.
void Scene::listRunnable() {
    listedEpoch_ = behaviourEpoch_;
    for (std::vector<uint32_t>* list : {&runsUpdate_, &runsFixedUpdate_, &runsLateUpdate_}) {
        list->clear();
        list->reserve(behaviours_.capacity());  // grows only when behaviours_ did
    }
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        const Behaviour* b = behaviours_[i];
        if (!b || !b->started_ || !b->isActiveAndEnabled()) continue;
        if (!(b->emptyHooks_ & Behaviour::kEmptyUpdate)) runsUpdate_.push_back(uint32_t(i));
        if (!(b->emptyHooks_ & Behaviour::kEmptyFixedUpdate)) runsFixedUpdate_.push_back(uint32_t(i));
        if (!(b->emptyHooks_ & Behaviour::kEmptyLateUpdate)) runsLateUpdate_.push_back(uint32_t(i));
    }
}

// Each behaviour in the list order (registration order), as far as the list reached when the pass
// began. Once a hook changes what may run, the rest of the pass checks every behaviour after it,
// so a behaviour shown or enabled by an earlier one in the same pass still runs in it.
template <void (Behaviour::*Hook)()>
void Scene::runHook(const std::vector<uint32_t>& list) {
    // Behaviours registered during the pass lie beyond this bound and wait for the next one.
    const size_t n = behaviours_.size();
    const uint64_t epoch = behaviourEpoch_;
    for (size_t k = 0; k < list.size(); ++k) {
        const uint32_t i = list[k];
        (behaviours_[i]->*Hook)();
        // With a list of 0, 2, 5, a hook of 2 that enables 3 moves the epoch. From there 3, 4, 5
        // and on are checked directly, and the list is dropped so that 5 is not called twice.
        if (behaviourEpoch_ == epoch) continue;
        for (size_t j = size_t(i) + 1; j < n && j < behaviours_.size(); ++j) {
            Behaviour* b = behaviours_[j];
            if (b && b->started_ && b->isActiveAndEnabled()) (b->*Hook)();
        }
        return;
    }
}

void Scene::runFixedUpdate() {
    // Starts come before the list check because each start() makes one more behaviour runnable and
    // moves the epoch.
    runStarts();
    if (listedEpoch_ != behaviourEpoch_) listRunnable();
    runHook<&Behaviour::fixedUpdate>(runsFixedUpdate_);
}

void Scene::runUpdate() {
    runStarts();
    if (listedEpoch_ != behaviourEpoch_) listRunnable();
    runHook<&Behaviour::update>(runsUpdate_);
}

// Runs no starts: a behaviour first enabled during the update pass gets no lateUpdate() until a
// later runStarts() has started it.
void Scene::runLateUpdate() {
    if (listedEpoch_ != behaviourEpoch_) listRunnable();
    runHook<&Behaviour::lateUpdate>(runsLateUpdate_);
}

// Systems are called by ascending order(), as addSystem() keeps them sorted; the other system
// passes follow the same order.
void Scene::runSystemsBeforeFixed() {
    // By index: a hook may bring a new system into the scene.
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->beforeFixedSteps();
}
void Scene::runSystemsFixedStep(double dt) {
    // By index: a hook may bring a new system into the scene.
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->fixedStep(dt);
}
void Scene::runSystemsAfterFixed(double alpha) {
    // By index: a hook may bring a new system into the scene.
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->afterFixedSteps(alpha);
}
void Scene::runRender() {
    // By index: a hook may bring a new system into the scene.
    for (size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->render();
}

void Scene::sendApplicationQuit() {
    for (Behaviour* b : behaviours_)
        if (b && b->isActiveAndEnabled()) b->onApplicationQuit();
}

// ---- routines ----

RoutineHandle Scene::startRoutine(Behaviour& owner, std::string_view name, Routine r) {
    if (unloading_ || !owner.gameObject().activeInHierarchy()) return {};  // inactive objects run none; r frees it
    // Runs the routine to its first wait before returning, so its opening steps happen inside the
    // caller's hook.
    return routines_.start(owner, name, std::move(r), engine_.time());
}

void Scene::resumeRoutines(WaitKind phase) { routines_.resume(phase, engine_.time()); }
void Scene::stopRoutine(RoutineHandle h) { routines_.stop(h); }
void Scene::stopRoutines(Behaviour& owner, std::string_view name) { routines_.stop(owner, name); }
// Marks the routines only; their frames are freed at the end of the next routine pass or in
// flushDestroys().
void Scene::stopAllRoutines(Behaviour& owner) { routines_.stopAll(owner); }
size_t Scene::routineCount() const { return routines_.count(); }

}  // namespace tv
