#include "platform/core/Math.h"

#include <cmath>

namespace tv {

Quat angleAxis(float degrees, Vec3 axis) {
    // A unit axis (the usual constant ones) would be divided by exactly 1.
    if (glm::dot(axis, axis) == 1.f) return glm::angleAxis(degrees * kDeg2Rad, axis);
    float len = glm::length(axis);
    if (len < 1e-12f) return identityQuat();
    return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat fromEuler(Vec3 d) {
    return angleAxis(d.y, kUp) * angleAxis(d.x, kRight) * angleAxis(d.z, kForward);
}

float wrapAngle360(float a) {
    float r = std::fmod(a, 360.f);
    if (r < 0) r += 360.f;
    if (r >= 360.f) r -= 360.f;
    return r == 0.f ? 0.f : r;  // no -0 in dumps
}

Vec3 toEuler(const Quat& qIn) {
    Quat q = glm::normalize(qIn);
    Mat3 m = glm::mat3_cast(q);  // column-major: m[col][row]
    // R = Ry * Rx * Rz; row 1, col 2 holds -sin(pitch).
    float sp = -m[2][1];
    sp = clampf(sp, -1.f, 1.f);
    float pitch, yaw, roll;
    if (std::fabs(sp) > 0.999999f) {
        // Gimbal lock: put everything into heading.
        pitch = std::asin(sp);
        yaw = std::atan2(-m[0][2], m[0][0]);
        roll = 0;
    } else {
        pitch = std::asin(sp);
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    }
    return {wrapAngle360(pitch * kRad2Deg), wrapAngle360(yaw * kRad2Deg), wrapAngle360(roll * kRad2Deg)};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
    float fl = glm::length(forward);
    if (fl < 1e-12f) return identityQuat();
    Vec3 f = forward / fl;
    Vec3 r = glm::cross(up, f);
    if (glm::length(r) < 1e-6f) {
        // Looking straight along `up`: pick any right vector.
        r = glm::cross(std::fabs(f.z) < 0.9f ? kForward : kRight, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    Mat3 m(r, u, f);  // columns: local x, y, z in world
    return glm::normalize(glm::quat_cast(m));
}

float deltaAngle(float a, float b) {
    float d = wrapAngle360(b - a);
    if (d > 180.f) d -= 360.f;
    return d;
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * clampf(t, 0.f, 1.f); }
Quat slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, clampf(t, 0.f, 1.f)); }

}  // namespace tv
