#include "vehicle/VehicleTypes.h"

#include "platform/core/TypeRegistry.h"

namespace tv {

void registerVehicleTypes(TypeRegistry& registry) { (void)registry; }

}  // namespace tv
