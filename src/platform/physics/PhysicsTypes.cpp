/*
 * Enters the physics components in the type registry, one line for each concrete class.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/core/TypeRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/SpringJoint.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"

namespace tv {

// The base Collider is not listed because its shape() is pure virtual and it cannot be created by
// itself. A new component class needs its own line here and its header included above, since
// registration works on the complete type.
void registerPhysicsTypes(TypeRegistry& types) {
    TV_REGISTER(types, Rigidbody);
    TV_REGISTER(types, BoxCollider);
    TV_REGISTER(types, SphereCollider);
    TV_REGISTER(types, CapsuleCollider);
    TV_REGISTER(types, MeshCollider);
    TV_REGISTER(types, WheelCollider);
    TV_REGISTER(types, HingeJoint);
    TV_REGISTER(types, SpringJoint);
    TV_REGISTER(types, Terrain);
    TV_REGISTER(types, TerrainCollider);
    TV_REGISTER(types, PhysicsSettings);
}

}  // namespace tv
