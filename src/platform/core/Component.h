#pragma once
#include <cstdint>
#include <memory>

#include "platform/core/Reflect.h"

namespace tv {

class Engine;
class GameObject;
class Scene;
class Transform;
struct TypeInfo;

// Anything attached to a game object. Engine components (colliders, renderers, lights...) use the
// lifecycle hooks below to join and leave their scene systems; gameplay derives from Behaviour.
class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    Scene& scene() const;
    Engine& engine() const;
    const TypeInfo* type() const { return type_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Enabled and on an object that is active in the hierarchy.
    bool isActiveAndEnabled() const;
    // Unique, stable within a scene; gives events their order.
    uint32_t id() const { return id_; }
    // Expires when the component is deleted; what holds a plain pointer to it checks this first.
    std::weak_ptr<const bool> liveness() const { return alive_; }

    // Called once, when the object first becomes active in the hierarchy.
    virtual void awake() {}
    // Each time the component becomes enabled and active (and the reverse).
    virtual void onEnable() {}
    virtual void onDisable() {}
    // Just before the component is deleted (destroy or scene unload).
    virtual void onDestroy() {}

protected:
    Component() = default;

private:
    friend class Behaviour;
    friend class GameObject;
    friend class Scene;
    friend struct TypeInfo;
    GameObject* owner_ = nullptr;
    const TypeInfo* type_ = nullptr;
    uint32_t id_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // onEnable delivered and not yet onDisable
    bool queuedStart_ = false;
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace tv
