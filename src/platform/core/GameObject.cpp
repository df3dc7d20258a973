/*
 * Keeps an object's active state in step with its ancestors, owns its components and passes
 * physics events on to its behaviours. The state is cached: setActive and parentChanged recompute
 * it through refreshActive, which tells the scene about the components and then walks down the
 * children. Until enterScene has marked an object, neither of them recomputes anything, so a tree
 * can be built without hooks running.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

namespace tv {

GameObject::GameObject(Scene& scene, std::string name) : scene_(scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (!inScene_) return;
    Transform* p = transform_.parent();
    refreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

// An unchanged result ends the walk here, since the children take nothing else from above. The
// flag is stored before any hook runs, so hooks read the new state.
void GameObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyed_;
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    scene_.behavioursChanged();
    // Index loops: a hook may add components or children.
    for (size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].get();
        scene_.componentActivityChanged(*c, true);
        if (activeInHierarchy_ != now) return;  // a hook toggled us again; that call finished the job
    }
    for (size_t i = 0; i < transform_.children().size(); ++i)
        transform_.children()[i]->gameObject().refreshActive(activeInHierarchy_);
}

void GameObject::enterScene() {
    inScene_ = true;
    for (Transform* c : transform_.children()) c->gameObject().enterScene();
}

void GameObject::parentChanged() {
    scene_.reparented(*this);
    if (!inScene_) return;
    Transform* p = transform_.parent();
    refreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

// An exact TypeInfo match wins, even over an earlier component that merely shares its C++ class.
Component* GameObject::getComponent(const TypeInfo& type) const {
    for (auto& c : components_)
        if (c->type() == &type) return c.get();
    for (auto& c : components_)
        if (c->type() && c->type()->cppType == type.cppType) return c.get();
    return nullptr;
}

Component* GameObject::addComponent(const TypeInfo& type) {
    auto c = type.create();
    return attach(std::move(c), &type);
}

// Owner, type and storage are settled before the scene hears of the component, so a hook finds it
// complete. On an inactive object the activity report waits for refreshActive.
Component* GameObject::attach(std::unique_ptr<Component> c, const TypeInfo* type) {
    Component* raw = c.get();
    raw->owner_ = this;
    if (type) raw->type_ = type;
    if (!raw->type_) raw->type_ = scene_.engine().types().find(typeid(*raw));
    components_.push_back(std::move(c));
    scene_.registerComponent(*raw);
    if (inScene_ && activeInHierarchy_) scene_.componentActivityChanged(*raw, true);
    return raw;
}

template <class F>
static void sendToBehaviours(const std::vector<std::unique_ptr<Component>>& comps, F&& f) {
    // The size is read again each round, as a handler may add components. The enabled check comes
    // just before each call, so a behaviour switched off by an earlier handler is skipped.
    for (size_t i = 0; i < comps.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(comps[i].get());
        if (b && b->isActiveAndEnabled()) f(*b);
    }
}

void GameObject::sendTriggerEnter(Collider& o) { sendToBehaviours(components_, [&](Behaviour& b) { b.onTriggerEnter(o); }); }
void GameObject::sendTriggerStay(Collider& o) { sendToBehaviours(components_, [&](Behaviour& b) { b.onTriggerStay(o); }); }
void GameObject::sendTriggerExit(Collider& o) { sendToBehaviours(components_, [&](Behaviour& b) { b.onTriggerExit(o); }); }
void GameObject::sendCollisionEnter(const Collision& c) {
    sendToBehaviours(components_, [&](Behaviour& b) { b.onCollisionEnter(c); });
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

}  // namespace tv
