/*
 * Finds the point to steer at by walking lookAhead metres along the route's legs.
 */
#include "game/bot/BotRoute.h"

#include <algorithm>

#include "game/bot/Ground.h"

namespace tv {

int BotRoute::gearOfLeg(size_t i) const {
    if (gears.empty()) return 1;
    return gears[i < gears.size() ? i : gears.size() - 1];
}

Vec2 BotRoute::aimPoint(size_t leg, Vec2 from, Vec2 at) const {
    using ground::flat;
    using ground::unit;
    const bool reverse = gearOfLeg(leg) < 0;
    Vec2 a = from, b = flat(waypoints[leg]);
    // On a 10 m leg, a projection at 7 plus lookAhead 6 gives 13, so 3 m spill past its end.
    float ahead = std::clamp(glm::dot(at - a, unit(b - a)), 0.f, glm::length(b - a)) + lookAhead;
    for (size_t k = leg;;) {
        const float len = glm::length(b - a);
        if (ahead <= len) return a + unit(b - a) * ahead;
        ahead -= len;
        // The leftover extends this leg straight on, so the aim doesn't stall at b.
        if (k + 1 >= waypoints.size() || (gearOfLeg(k + 1) < 0) != reverse) return b + unit(b - a) * ahead;
        a = b;
        b = flat(waypoints[++k]);
    }
}

}  // namespace tv
