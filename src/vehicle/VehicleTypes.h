/*
 * Declares the call that enters the vehicle component types in a registry.
 */
#pragma once
namespace tv {
class TypeRegistry;
void registerVehicleTypes(TypeRegistry& registry);
}  // namespace tv
