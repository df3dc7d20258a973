#pragma once

namespace tv {

class TypeRegistry;

/// Animator and AnimTrack.
void registerAnimTypes(TypeRegistry& registry);

}  // namespace tv
