#include "tractors/TractorTypes.h"

#include "platform/core/TypeRegistry.h"

namespace tv {

void registerTractorTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace tv
