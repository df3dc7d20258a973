#pragma once
#include <glm/glm.hpp>

#include "platform/core/Math.h"

namespace tv {

// The six planes of a view-projection matrix, for culling boxes given by centre and half extents.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        // Rows of the clip matrix combine into the six planes (Gribb and Hartmann).
        Vec4 r0{m[0][0], m[1][0], m[2][0], m[3][0]}, r1{m[0][1], m[1][1], m[2][1], m[3][1]};
        Vec4 r2{m[0][2], m[1][2], m[2][2], m[3][2]}, r3{m[0][3], m[1][3], m[2][3], m[3][3]};
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
    }
    bool visible(Vec3 center, Vec3 extents) const {
        for (const Vec4& p : planes) {
            Vec3 n(p);
            if (glm::dot(n, center) + p.w < -glm::dot(extents, glm::abs(n))) return false;
        }
        return true;
    }
};

}  // namespace tv
