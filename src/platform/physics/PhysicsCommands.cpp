/*
 * Implements the script command that moves a group of objects to a marker as one rigid piece. The
 * first object's pose fixes a rotation and an offset, and that same motion is applied to the
 * others. Failures are reported through the error string and a false result.
 */
#include "platform/physics/PhysicsCommands.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

namespace {

bool place(Engine& engine, const std::vector<std::string>& w, std::string& error) {
    Scene* scene = engine.scene();
    if (!scene || w.size() < 3) {
        error = "place needs a marker, an object and a scene";
        return false;
    }
    GameObject* marker = scene->findPath(w[1]);
    if (!marker) {
        error = "no object at '" + w[1] + "'";
        return false;
    }
    // Every path is looked up before anything moves, so a wrong name leaves the scene as it was.
    std::vector<GameObject*> moved;
    for (size_t i = 2; i < w.size(); ++i) {
        GameObject* o = scene->findPath(w[i]);
        if (!o) {
            error = "no object at '" + w[i] + "'";
            return false;
        }
        moved.push_back(o);
    }
    // The motion is worked out before the loop, because the first pass changes the pose it is
    // measured from.
    const Vec3 from = moved[0]->transform().position();
    const Quat turn = marker->transform().rotation() * glm::inverse(moved[0]->transform().rotation());
    const Vec3 to = marker->transform().position();
    for (GameObject* o : moved) {
        // With the first object unrotated at the origin, another at (0, 0, -5) and a marker at
        // (10, 0, 0) turned 90 degrees about y, the second lands at (5, 0, 0).
        const Vec3 p = to + turn * (o->transform().position() - from);
        const Quat q = glm::normalize(turn * o->transform().rotation());
        if (auto* rb = o->getComponent<Rigidbody>()) {
            rb->setPosition(p);
            rb->setRotation(q);
            rb->setVelocity(Vec3(0));
            rb->setAngularVelocity(Vec3(0));
        } else {
            o->transform().setPositionAndRotation(p, q);
        }
    }
    return true;
}

}  // namespace

const ModuleCommands& physicsCommands() {
    static const ModuleCommands table = {{"place", 2, 16, place}};
    return table;
}

}  // namespace tv
