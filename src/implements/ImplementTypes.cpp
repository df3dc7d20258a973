#include "implements/ImplementTypes.h"

#include "platform/core/TypeRegistry.h"

namespace tv {

void registerImplementTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace tv
