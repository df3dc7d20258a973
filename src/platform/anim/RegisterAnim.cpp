/*
 * Adds Animator and AnimTrack to the registry passed in; it keeps no state itself.
 */
#include "platform/anim/RegisterAnim.h"

#include "platform/anim/AnimTrack.h"
#include "platform/anim/Animator.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

void registerAnimTypes(TypeRegistry& registry) {
    TV_REGISTER(registry, Animator);
    TV_REGISTER(registry, AnimTrack);
}

}  // namespace tv
