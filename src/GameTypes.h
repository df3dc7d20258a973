#pragma once
namespace tv {
class TypeRegistry;
// Registers every gameplay behaviour, folder by folder.
void registerGameTypes(TypeRegistry& registry);
}  // namespace tv
