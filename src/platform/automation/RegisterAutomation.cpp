/*
 * Makes the BotRoute component known to the type registry under that name.
 */
#include "platform/automation/RegisterAutomation.h"

#include "platform/automation/BotRoute.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

void registerAutomationTypes(TypeRegistry& registry) { registry.add<BotRoute>("BotRoute"); }

}  // namespace tv
