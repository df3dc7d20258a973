/*
 * Turns a primitive's name and size into hull points for the physics world. shape() rebuilds the
 * points only when the name or size has changed, then lends out a pointer to its cached vector
 * along with a version number. The vector belongs to the collider and is refilled in place.
 */
#include "platform/physics/MeshCollider.h"

#include <charconv>
#include <cmath>

namespace tv {

namespace {
// Appends to out without clearing it, so a solid can be built from several rings. The first point
// is not repeated at the end.
void ring(std::vector<Vec3>& out, float radius, float y, int segments) {
    for (int i = 0; i < segments; ++i) {
        float a = 6.2831853f * float(i) / float(segments);
        out.push_back(Vec3(radius * std::sin(a), y, radius * std::cos(a)));
    }
}
}  // namespace

bool MeshCollider::primitivePoints(const std::string& nameIn, std::vector<Vec3>& out) {
    out.clear();
    std::string name = nameIn;
    int segments = 0;
    if (size_t colon = name.find(':'); colon != std::string::npos) {
        // If the text after the colon does not parse, segments stays 0 and the primitive's default
        // is used.
        const char* b = name.data() + colon + 1;
        std::from_chars(b, name.data() + name.size(), segments);
        name.resize(colon);
    }
    // "cylinder:8" gives 8 segments, "cylinder:2" falls back to 16 and "cylinder:100" is held to
    // 64.
    auto segs = [&](int fallback) { return segments >= 3 ? std::min(segments, 64) : fallback; };
    if (name == "box" || name == "plane") {
        float h = name == "plane" ? 0.f : 0.5f;
        // The low three bits of i pick the x, y and z sides. A plane has h = 0, so its eight
        // points fall on four places.
        for (int i = 0; i < 8; ++i)
            out.push_back(Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? h : -h, i & 4 ? 0.5f : -0.5f));
    } else if (name == "cylinder") {
        ring(out, 0.5f, -0.5f, segs(16));
        ring(out, 0.5f, 0.5f, segs(16));
    } else if (name == "cone") {
        ring(out, 0.5f, -0.5f, segs(16));
        out.push_back(Vec3(0, 0.5f, 0));
    } else if (name == "sphere" || name == "capsule") {
        // Rings of a sphere of radius 0.5; a capsule's halves are pushed apart to a total of 2.
        const int n = segs(12), rings = 6;
        const float lift = name == "capsule" ? 0.5f : 0.f;
        for (int k = 0; k <= rings; ++k) {
            float t = 3.14159265f * float(k) / float(rings);
            float y = 0.5f * std::cos(t), rr = 0.5f * std::sin(t);
            float off = y > 0 ? lift : (y < 0 ? -lift : 0.f);
            // At the poles the ring shrinks to a single point; adding a full ring would only pile
            // up duplicates.
            if (rr < 1e-4f) out.push_back(Vec3(0, y + off, 0));
            else {
                ring(out, rr, y + off, n);
                // The equator of a capsule needs a ring at both ends of its straight part, at y =
                // 0.5 and y = -0.5.
                if (lift > 0 && std::abs(y) < 1e-4f) {
                    ring(out, rr, lift, n);
                    ring(out, rr, -lift, n);
                }
            }
        }
    } else if (name == "wedge") {
        // Low edge at -z, full height at +z.
        out = {Vec3(-0.5f, -0.5f, -0.5f), Vec3(0.5f, -0.5f, -0.5f), Vec3(-0.5f, -0.5f, 0.5f), Vec3(0.5f, -0.5f, 0.5f),
               Vec3(-0.5f, 0.5f, 0.5f), Vec3(0.5f, 0.5f, 0.5f)};
    } else {
        for (int i = 0; i < 8; ++i) out.push_back(Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
        return false;
    }
    return true;
}

ColliderShape MeshCollider::shape() const {
    if (builtMesh_ != mesh || builtSize_ != size || points_.empty()) {
        // The result is ignored on purpose of the fallback: an unknown name still leaves a unit
        // box in points_, which is then scaled like the others.
        primitivePoints(mesh, points_);
        for (Vec3& p : points_) p *= size;
        builtMesh_ = mesh;
        builtSize_ = size;
        // The pointer stays the same after a rebuild, so without a new version two shapes with
        // different points would compare equal.
        ++version_;
    }
    ColliderShape s;
    s.kind = ColliderShape::Kind::Convex;
    s.points = &points_;
    s.version = version_;
    return s;
}

}  // namespace tv
