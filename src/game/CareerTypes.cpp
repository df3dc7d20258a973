#include "game/CareerTypes.h"

#include "game/GarageTractor.h"
#include "game/MainLevelTasks.h"
#include "platform/core/TypeRegistry.h"
#include "vehicle/FuelPump.h"
#include "vehicle/FuelTank.h"
#include "vehicle/TractorUpgrades.h"

namespace tv {

void registerCareerTypes(TypeRegistry& registry) {
    TV_REGISTER(registry, MainLevelTasks);
    TV_REGISTER(registry, GarageTractor);
    TV_REGISTER(registry, TractorUpgrades);
    TV_REGISTER(registry, FuelTank);
    TV_REGISTER(registry, FuelPump);
}

}  // namespace tv
