#include "game/CareerTypes.h"

#include "game/GarageTractor.h"
#include "game/MainLevelTasks.h"
#include "platform/core/TypeRegistry.h"
#include "vehicle/FuelPump.h"
#include "vehicle/FuelTank.h"
#include "vehicle/TractorUpgrades.h"

namespace tv {

void registerCareerTypes(TypeRegistry& registry) {
    registry.add<MainLevelTasks>("MainLevelTasks");
    registry.add<GarageTractor>("GarageTractor");
    registry.add<TractorUpgrades>("TractorUpgrades");
    registry.add<FuelTank>("FuelTank");
    registry.add<FuelPump>("FuelPump");
}

}  // namespace tv
