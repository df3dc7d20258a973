#pragma once

namespace tv {

class TypeRegistry;

// The behaviours of the shop path's open map beyond the level list and the garage: its tasks, the
// tractor brought from the garage, its upgrades and its tank.
void registerCareerTypes(TypeRegistry& registry);

}  // namespace tv
