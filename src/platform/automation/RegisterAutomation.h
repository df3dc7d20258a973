#pragma once

namespace tv {

class TypeRegistry;

// The components a level file may carry for automation (the bot's route).
void registerAutomationTypes(TypeRegistry& registry);

}  // namespace tv
