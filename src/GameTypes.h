#pragma once
namespace tv {
class Engine;
class TypeRegistry;
// Registers every gameplay behaviour, folder by folder.
void registerGameTypes(TypeRegistry& registry);
// The game's own assets that scenes name (its synthesised sounds), after the platform's.
void registerGameAssets(Engine& engine);
// The game's own engine services (the bot the automation scripts drive, its house advert), after
// the platform's.
void installGameServices(Engine& engine);
}  // namespace tv
