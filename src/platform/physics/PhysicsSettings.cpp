/*
 * Copies gravity and solver iterations into the scene's physics world when the component is
 * enabled.
 */
#include "platform/physics/PhysicsSettings.h"

#include "platform/core/Scene.h"
#include "platform/physics/PhysicsWorld.h"

namespace tv {

void PhysicsSettings::onEnable() {
    PhysicsWorld& w = scene().system<PhysicsWorld>();
    w.setGravity(gravity);
    w.setSolverIterations(solverIterations);
}

}  // namespace tv
