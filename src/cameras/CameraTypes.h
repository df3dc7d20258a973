/*
 * Declares the call that adds the camera behaviours to a registry.
 */
#pragma once
namespace tv {
class TypeRegistry;
void registerCameraTypes(TypeRegistry& registry);
}  // namespace tv
