#pragma once
// Shared math types. Convention: y up, z forward, x right; a positive turn about y turns right
// (clockwise seen from above). Euler angles are degrees (x pitch, y heading, z roll), composed
// heading * pitch * roll, and read back each in 0...360.
#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace tv {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat3 = glm::mat3;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

inline constexpr Vec3 kForward{0, 0, 1};
inline constexpr Vec3 kUp{0, 1, 0};
inline constexpr Vec3 kRight{1, 0, 0};
inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

inline Quat identityQuat() { return Quat(1, 0, 0, 0); }

// Rotation of `degrees` about `axis` (need not be unit length; zero axis gives identity).
Quat angleAxis(float degrees, Vec3 axis);
// Heading * pitch * roll from (x pitch, y heading, z roll) in degrees.
Quat fromEuler(Vec3 degrees);
// Inverse of fromEuler; each angle in [0, 360).
Vec3 toEuler(const Quat& q);
// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
Quat lookRotation(Vec3 forward, Vec3 up = kUp);
// Normalises an angle in degrees to [0, 360).
float wrapAngle360(float degrees);
// Shortest signed difference b - a in degrees, in (-180, 180].
float deltaAngle(float a, float b);

float moveTowards(float current, float target, float maxDelta);
inline float clampf(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float lerpf(float a, float b, float t) { return a + (b - a) * clampf(t, 0.f, 1.f); }
Vec3 lerp(Vec3 a, Vec3 b, float t);
Quat slerp(const Quat& a, const Quat& b, float t);

}  // namespace tv
