#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace tv {

class GameObject;

enum class Space { Self, World };

// Position, rotation and scale of a game object relative to its parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    int childCount() const { return int(children_.size()); }
    Transform* child(int i) const { return (i >= 0 && i < childCount()) ? children_[size_t(i)] : nullptr; }
    // Child by name or by path "a/b/c" below this transform (any active state).
    Transform* find(std::string_view path) const;
    Transform* root();
    bool isChildOf(const Transform& other) const;
    int siblingIndex() const;

    // Re-parent; with worldPositionStays the world pose is kept.
    void setParent(Transform* parent, bool worldPositionStays = true);

    Vec3 localPosition() const { return localPosition_; }
    Quat localRotation() const { return localRotation_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) {
        localPosition_ = p;
        markDirty();
    }
    void setLocalRotation(Quat q) {
        localRotation_ = glm::normalize(q);
        markDirty();
    }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        markDirty();
    }
    Vec3 localEulerAngles() const { return toEuler(localRotation_); }
    void setLocalEulerAngles(Vec3 e) {
        localRotation_ = fromEuler(e);
        markDirty();
    }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(Vec3 p);
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return toEuler(rotation()); }
    void setEulerAngles(Vec3 e) { setRotation(fromEuler(e)); }
    void setPositionAndRotation(Vec3 p, Quat q);

    Mat4 localMatrix() const;
    // Cached: recomputed only after this transform or one above it changed.
    const Mat4& localToWorldMatrix() const {
        if (dirty_) refresh();
        return world_;
    }
    Mat4 worldToLocalMatrix() const;
    // Bumped whenever the world pose may have changed, so others can cache what they derive from it.
    uint32_t worldVersion() const {
        if (dirty_) refresh();
        return version_;
    }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }
    Vec3 up() const { return rotation() * kUp; }

    // Turn by Euler angles (degrees) about local or world axes.
    void rotate(Vec3 eulerDegrees, Space space = Space::Self);
    void rotate(Vec3 axis, float degrees, Space space = Space::Self);
    void rotateAround(Vec3 point, Vec3 axis, float degrees);
    // Move by a vector given in local or world axes.
    void translate(Vec3 delta, Space space = Space::Self);
    void lookAt(Vec3 target, Vec3 worldUp = kUp);

    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const;  // rotation only
    Vec3 transformVector(Vec3 v) const;     // rotation and scale
    Vec3 inverseTransformPoint(Vec3 p) const;
    Vec3 inverseTransformDirection(Vec3 d) const;
    Vec3 inverseTransformVector(Vec3 v) const;

private:
    friend class GameObject;
    friend class Scene;
    // A dirty transform's descendants are all dirty too, so marking stops at the first dirty one.
    void markDirty() {
        if (dirty_) return;
        dirty_ = true;
        for (Transform* c : children_) c->markDirty();
    }
    void refresh() const;

    GameObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    mutable Mat4 world_{1.f};
    mutable Mat4 inverse_{1.f};
    mutable Quat worldRotation_{1, 0, 0, 0};
    mutable Vec3 worldScale_{1};
    mutable uint32_t version_ = 0;
    mutable bool dirty_ = true;
    mutable bool inverseDirty_ = true;
};

}  // namespace tv
