#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

namespace tv {

class Behaviour;
class Collider;
struct Collision;

class GameObject {
public:
    GameObject(Scene& scene, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }
    uint32_t id() const { return id_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Shows or hides the object; behaviours under it get onEnable/onDisable, and their routines stop
    // when it becomes inactive.
    void setActive(bool active);
    bool destroyed() const { return destroyed_; }
    // Expires when the object is deleted; Ref<GameObject> checks it.
    std::weak_ptr<const bool> liveness() const { return alive_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return scene_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Self first, then children depth first; inactive children only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (auto* t = c->gameObject().getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (Transform* c : transform_.children()) c->gameObject().getComponentsInChildren<T>(out, includeInactive);
    }
    // Self first, then the nearest ancestor that has one.
    template <class T>
    T* getComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (auto* c = t->gameObject().getComponent<T>()) return c;
        return nullptr;
    }
    Component* getComponent(const TypeInfo& type) const;

    template <class T>
    T* addComponent() {
        auto c = std::make_unique<T>();
        T* raw = c.get();
        attach(std::move(c), nullptr);
        return raw;
    }
    Component* addComponent(const TypeInfo& type);
    // Takes ownership; `type` may be null for unregistered components (tests).
    Component* attach(std::unique_ptr<Component> c, const TypeInfo* type);

    // Event delivery to the enabled behaviours of this object, in component order.
    void sendTriggerEnter(Collider& other);
    void sendTriggerStay(Collider& other);
    void sendTriggerExit(Collider& other);
    void sendCollisionEnter(const Collision& c);

    // Path from the scene root, "A/B/C".
    std::string path() const;

private:
    friend class Scene;
    friend class Transform;
    void refreshActive(bool parentActive);
    void parentChanged();
    void enterScene();
    Scene& scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    uint32_t id_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyed_ = false;
    bool inScene_ = false;  // false while a loader builds it, so no hooks fire yet
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace tv
