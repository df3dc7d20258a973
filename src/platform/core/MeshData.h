#pragma once
// Plain triangle meshes and the primitive shapes the game's art is built from. No GPU state here,
// so physics (hulls, bounds) and tools can use the same shapes the renderer draws.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"

namespace tv {

// Axis-aligned box given by centre and half-size.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};

    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.f; }
    static Bounds fromMinMax(Vec3 lo, Vec3 hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    bool contains(Vec3 p) const;
    bool intersects(const Bounds& o) const;
    void encapsulate(Vec3 p);
    void encapsulate(const Bounds& b);
    // The axis-aligned box around this box after an affine transform.
    Bounds transformed(const Mat4& m) const;
};

// Triangles with one normal per vertex. The primitives are flat-shaded: every face has its own
// vertices, so a vertex normal is its face's normal. Winding: seen from outside, a front face's
// corners run counter-clockwise on screen; as the world is left-handed (x right, y up, z forward),
// the usual right-handed cross product of its edges, cross(b - a, c - a), points inwards.
struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color> colors;  // empty: white; else one per vertex, multiplied with the material
    std::vector<uint32_t> indices;

    size_t vertexCount() const { return positions.size(); }
    size_t triangleCount() const { return indices.size() / 3; }
    bool empty() const { return indices.empty(); }
    Bounds bounds() const;

    // Appends `other` moved by `transform` (normals by its inverse transpose). With a tint the
    // appended vertices take that colour; merged meshes keep their parts' colours that way.
    void append(const MeshData& other, const Mat4& transform = Mat4(1.f));
    void append(const MeshData& other, const Mat4& transform, Color tint);
    void setColor(Color c);
    // Recomputes per-face normals, splitting shared vertices (flat shading for any input).
    void makeFlat();
};

// Primitive shapes, centred on the origin with y up. Sizes are in metres; scale with the transform.
namespace primitives {
MeshData box(Vec3 size = Vec3(1.f));
// Square in the x-z plane facing up, `divisions` quads per side.
MeshData plane(Vec2 size = Vec2(1.f), int divisions = 1);
// Round shapes stand on the y axis.
MeshData cylinder(float radius = 0.5f, float height = 1.f, int segments = 16);
MeshData cone(float radius = 0.5f, float height = 1.f, int segments = 16);
MeshData sphere(float radius = 0.5f, int segments = 12, int rings = 8);
// `height` is the total height including both caps.
MeshData capsule(float radius = 0.5f, float height = 2.f, int segments = 12, int rings = 3);
// A ramp filling the box of `size`: low at z = -size.z/2, full height at z = +size.z/2.
MeshData wedge(Vec3 size = Vec3(1.f));

// "box", "plane", "cylinder", "cone", "sphere", "capsule", "wedge"; round shapes take an optional
// segment count, "cylinder:8". Sizes are the unit defaults above. `ok` false for an unknown name.
MeshData fromName(std::string_view name, bool* ok = nullptr);
}  // namespace primitives

}  // namespace tv
