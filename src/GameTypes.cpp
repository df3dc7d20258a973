#include "GameTypes.h"

#include "platform/core/TypeRegistry.h"

namespace tv {

void registerGameTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace tv
