/*
 * Adds BotRoute to the type registry the caller passes in.
 */
#include "game/bot/BotTypes.h"

#include "game/bot/BotRoute.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

void registerBotTypes(TypeRegistry& registry) { TV_REGISTER(registry, BotRoute); }

}  // namespace tv
