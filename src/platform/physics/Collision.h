#pragma once
#include <string>

#include "platform/core/Math.h"

namespace tv {

class Collider;
class GameObject;
class Rigidbody;

// A collision that began in the last physics step, as one side sees it.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the body the other collider belongs to, or null
    // This side's velocity minus the other's at the contact point, from the velocities before the
    // step (after the solver both are about zero).
    Vec3 relativeVelocity{0};
    float relativeSpeed = 0;  // its length
    Vec3 point{0};            // deepest contact point, world
    Vec3 normal{0};           // world, pointing from the other collider towards this side

    // The tag of the other collider's object.
    const std::string& tag() const;
};

}  // namespace tv
