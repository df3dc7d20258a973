#pragma once

namespace tv {

class TypeRegistry;

// Registers every physics component under its class name.
void registerPhysicsTypes(TypeRegistry& types);

}  // namespace tv
