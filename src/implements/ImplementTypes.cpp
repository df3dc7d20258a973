#include "implements/ImplementTypes.h"

#include "implements/LB_Wheel_Deformer.h"
#include "implements/TerrainDeformer.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

void registerImplementTypes(TypeRegistry& registry) {
    registry.add<TerrainDeformer>("TerrainDeformer");
    registry.add<LB_Wheel_Deformer>("LB_Wheel_Deformer");
}

}  // namespace tv
