#pragma once
// Headings on the ground plane, as the bots steer by them: 0 along +z, 90 along +x (a right turn
// is positive), in degrees.
#include <cmath>

#include "platform/core/Math.h"

namespace tv::ground {

inline Vec2 flat(Vec3 v) { return Vec2(v.x, v.z); }

inline float headingOf(Vec2 d) { return std::atan2(d.x, d.y) * 180.f / 3.14159265f; }

inline float wrap180(float a) {
    while (a > 180.f) a -= 360.f;
    while (a < -180.f) a += 360.f;
    return a;
}

// How far `to` lies to the right of `from`.
inline float angleBetween(Vec2 from, Vec2 to) { return wrap180(headingOf(to) - headingOf(from)); }

inline Vec2 unit(Vec2 v) {
    const float l = glm::length(v);
    return l > 1e-6f ? v / l : Vec2(0, 1);
}

}  // namespace tv::ground
