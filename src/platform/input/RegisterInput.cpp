/*
 * Registers the AxisButton component type with the given registry through TV_REGISTER.
 */
#include "platform/input/RegisterInput.h"

#include "platform/core/TypeRegistry.h"
#include "platform/input/virtual/AxisButton.h"

namespace tv {

void registerInputTypes(TypeRegistry& types) { TV_REGISTER(types, AxisButton); }

}  // namespace tv
