#pragma once

namespace tv {

class TypeRegistry;

// The behaviours of the shop path's scenes beyond the level list and the garage: the garage
// camera, the open map's tasks, the stored tractor, its upgrades and its tank.
void registerCareerTypes(TypeRegistry& registry);

}  // namespace tv
