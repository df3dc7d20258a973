#pragma once

namespace tv {

class TypeRegistry;

// The input module's scene components: AxisButton.
void registerInputTypes(TypeRegistry& types);

}  // namespace tv
