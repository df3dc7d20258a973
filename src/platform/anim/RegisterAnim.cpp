#include "platform/anim/RegisterAnim.h"

#include "platform/anim/AnimTrack.h"
#include "platform/anim/Animator.h"
#include "platform/core/TypeRegistry.h"

namespace tv {

void registerAnimTypes(TypeRegistry& registry) {
    registry.add<Animator>("Animator");
    registry.add<AnimTrack>("AnimTrack");
}

}  // namespace tv
