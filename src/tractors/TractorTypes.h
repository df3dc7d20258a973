/*
 * Declares the one call that adds the tractor behaviours to a registry.
 */
#pragma once
namespace tv {
class TypeRegistry;
void registerTractorTypes(TypeRegistry& registry);
}  // namespace tv
