/*
 * Declares the registration of the implements' behaviours; the registry is passed by reference, so
 * a forward declaration is enough.
 */
#pragma once
namespace tv {
class TypeRegistry;
void registerImplementTypes(TypeRegistry& registry);
}  // namespace tv
