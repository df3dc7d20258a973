/*
 * Raises its object once, on waking, if it stands too low; without a terrain it stays put.
 */
#include "implements/SettleOnGround.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/Terrain.h"

namespace tv {

void SettleOnGround::awake() {
    const Terrain* terrain = scene().findObjectOfType<Terrain>();
    if (!terrain) return;
    Vec3 p = transform().position();
    // Ground at 4 with lift 0.5 turns y 3 into 4.5 and leaves y 6 alone.
    p.y = std::max(p.y, terrain->worldHeight(p.x, p.z) + lift);
    transform().setPosition(p);
}

}  // namespace tv
