#include "game/GameFlowTypes.h"

#include "platform/core/TypeRegistry.h"

namespace tv {

void registerGameFlowTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace tv
