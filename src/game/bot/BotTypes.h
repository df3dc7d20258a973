#pragma once

namespace tv {

class TypeRegistry;

// The components a level file carries for the bot (its route).
void registerBotTypes(TypeRegistry& registry);

}  // namespace tv
