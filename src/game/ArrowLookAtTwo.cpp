#include "game/ArrowLookAtTwo.h"

#include "platform/core/GameObject.h"

namespace tv {

void ArrowLookAtTwo::update() {
    if (!target) return;
    Transform& t = transform();
    const Vec3 to = target->transform().position() - t.position();
    // At the target itself there is no direction to look along; keep the last one.
    if (glm::length(to) < 1e-6f) return;
    t.setRotation(lookRotation(to, kUp));
}

}  // namespace tv
