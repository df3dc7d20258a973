#pragma once
namespace tv {
class TypeRegistry;
void registerGameFlowTypes(TypeRegistry& registry);
}  // namespace tv
