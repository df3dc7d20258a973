/*
 * Stores each node's pose relative to its parent and derives the world pose on demand. Setters
 * write the local fields and mark the subtree dirty; a later world read calls refresh(), which
 * first brings the parent up to date and so climbs to the nearest clean ancestor. World-space
 * setters convert through the parent into local values, so the local fields remain the source and
 * the world fields a cache. Code that writes a local field directly must call markDirty()
 * afterwards.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"

namespace tv {

// An empty path returns this transform. At each level the first child with the name is taken and
// there is no backtracking: with two children "a" of which only the second holds "b", "a/b" gives
// null.
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty() && cur) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children_)
            if (c->owner_.name() == part) {
                next = c;
                break;
            }
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

// Also true for the transform itself, which is how setParent() refuses to make a node its own
// parent.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto it = std::find(parent_->children_.begin(), parent_->children_.end(), this);
    return int(it - parent_->children_.begin());
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (parent && parent->isChildOf(*this)) return;  // would make a loop
    // Read the world pose before unlinking, since these calls go through the old parent.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        auto& v = parent_->children_;
        v.erase(std::remove(v.begin(), v.end(), this), v.end());
    }
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    markDirty();
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        // World scale is a per-axis product, so dividing undoes it: world 3 under a parent of 2
        // gives local 1.5. An axis where the parent is 0 keeps the world value instead of dividing
        // by zero.
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3(1);
        localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
        markDirty();
    }
    owner_.parentChanged();
}

void Transform::refresh() const {
    if (parent_) {
        // This call must come first: it refreshes the parent, whose rotation and scale fields are
        // then read directly below.
        const Mat4& pw = parent_->localToWorldMatrix();
        world_ = pw * localMatrix();
        worldRotation_ = glm::normalize(parent_->worldRotation_ * localRotation_);
        worldScale_ = parent_->worldScale_ * localScale_;
    } else {
        world_ = localMatrix();
        worldRotation_ = localRotation_;
        worldScale_ = localScale_;
    }
    dirty_ = false;
    // The inverse is left until worldToLocalMatrix() asks for it.
    inverseDirty_ = true;
    ++version_;
}

Vec3 Transform::position() const {
    // A node's own rotation and scale don't move its origin, so the parent's matrix is enough and
    // this node need not be refreshed.
    if (!parent_) return localPosition_;
    return Vec3(parent_->localToWorldMatrix() * Vec4(localPosition_, 1));
}

Quat Transform::rotation() const {
    if (dirty_) refresh();
    return worldRotation_;
}

Vec3 Transform::lossyScale() const {
    if (dirty_) refresh();
    return worldScale_;
}

void Transform::setPosition(Vec3 p) {
    localPosition_ = parent_ ? Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1)) : p;
    markDirty();
}

void Transform::setRotation(Quat q) {
    q = glm::normalize(q);
    // World rotation is parent * local, so local is inverse(parent) * world.
    localRotation_ = parent_ ? glm::normalize(glm::inverse(parent_->rotation()) * q) : q;
    markDirty();
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

Mat4 Transform::localMatrix() const {
    Mat4 m = glm::translate(Mat4(1), localPosition_) * glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

Mat4 Transform::worldToLocalMatrix() const {
    if (dirty_) refresh();
    if (inverseDirty_) {
        inverse_ = glm::inverse(world_);
        inverseDirty_ = false;
    }
    return inverse_;
}

void Transform::rotate(Vec3 e, Space space) {
    Quat q = fromEuler(e);
    // Multiplying on the right turns about the node's own axes, on the left about the world's.
    if (space == Space::Self) setLocalRotation(localRotation_ * q);
    else setRotation(q * rotation());
}

void Transform::rotate(Vec3 axis, float degrees, Space space) {
    if (space == Space::Self) setLocalRotation(localRotation_ * angleAxis(degrees, axis));
    else setRotation(angleAxis(degrees, axis) * rotation());
}

void Transform::rotateAround(Vec3 point, Vec3 axis, float degrees) {
    Quat q = angleAxis(degrees, axis);
    // Turns the offset from the point: 180 degrees about Y around (1,0,0) takes (3,0,0) to
    // (-1,0,0).
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::translate(Vec3 d, Space space) {
    // Self applies rotation but not scale, so the distance moved is in world units.
    setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::lookAt(Vec3 target, Vec3 worldUp) {
    Vec3 dir = target - position();
    if (glm::length(dir) < 1e-9f) return;
    setRotation(lookRotation(dir, worldUp));
}

Vec3 Transform::transformPoint(Vec3 p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 Transform::transformDirection(Vec3 d) const { return rotation() * d; }
// A w of 0 drops the translation that transformPoint() keeps with 1.
Vec3 Transform::transformVector(Vec3 v) const { return Vec3(localToWorldMatrix() * Vec4(v, 0)); }
Vec3 Transform::inverseTransformPoint(Vec3 p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }
Vec3 Transform::inverseTransformDirection(Vec3 d) const { return glm::inverse(rotation()) * d; }
Vec3 Transform::inverseTransformVector(Vec3 v) const { return Vec3(worldToLocalMatrix() * Vec4(v, 0)); }

}  // namespace tv
