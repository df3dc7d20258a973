/*
 * Does box arithmetic for bounds, merges and flat-shades triangle meshes, and builds the primitive
 * shapes by name or by size. The shape builders work out corner points and hand each face to
 * addPolygon, which finds the normal, turns it away from an interior point and sets the winding to
 * match, so corners may be listed in either direction. Faces share no vertices, which keeps their
 * edges hard. Merging goes through appendImpl, which keeps normals, colours and winding consistent
 * under the transform. Nothing is shared between calls; each builder returns a fresh mesh.
 */
#include "platform/core/MeshData.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace tv {

// ---- Bounds -----------------------------------------------------------------------------------

bool Bounds::contains(Vec3 p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

// Boxes overlap when their centres are no further apart on each axis than the two half-sizes
// together. Touching counts: centres 1 apart with half-sizes of 0.5 give 1 <= 1.
bool Bounds::intersects(const Bounds& o) const {
    Vec3 d = glm::abs(o.center - center);
    Vec3 e = extents + o.extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

// Grows from the box as it stands, so a default Bounds, a point at the origin, keeps the origin
// inside. Start from a first point's box to avoid that.
void Bounds::encapsulate(Vec3 p) {
    *this = fromMinMax(glm::min(min(), p), glm::max(max(), p));
}

void Bounds::encapsulate(const Bounds& b) {
    *this = fromMinMax(glm::min(min(), b.min()), glm::max(max(), b.max()));
}

Bounds Bounds::transformed(const Mat4& m) const {
    // Arvo's method: the new half-size is |M| applied to the old half-size.
    Vec3 c = Vec3(m * Vec4(center, 1.f));
    // Absolute values keep opposite signs from cancelling. A box of half-size 1 turned 45 degrees
    // about y gets 0.707 + 0.707, about 1.414, in x and z.
    Vec3 e{0};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) e[row] += std::fabs(m[col][row]) * extents[col];
    return {c, e};
}

// ---- MeshData ---------------------------------------------------------------------------------

Bounds MeshData::bounds() const {
    // A mesh without vertices gives a zero-size box at the origin, and positions[0] below is never
    // read.
    if (positions.empty()) return {};
    Vec3 lo = positions[0], hi = positions[0];
    for (const Vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Bounds::fromMinMax(lo, hi);
}

namespace {
void appendImpl(MeshData& dst, const MeshData& src, const Mat4& m, const Color* tint) {
    // Taken before any vertex is added, so source indices can be shifted past the existing ones:
    // with 24 vertices already here, source index 3 becomes 27.
    const uint32_t base = uint32_t(dst.positions.size());
    // The inverse transpose keeps normals perpendicular to their faces under uneven scaling, where
    // the plain matrix would tilt them. It needs an invertible transform.
    const Mat3 nm = glm::transpose(glm::inverse(Mat3(m)));
    // Keep colours aligned with positions once either side has any.
    bool needColors = tint || !src.colors.empty() || !dst.colors.empty();
    // Vertices that were here before get white, the meaning an empty colour list had, so their
    // look stays the same.
    if (needColors && dst.colors.size() < dst.positions.size()) dst.colors.resize(dst.positions.size(), Color{});
    for (size_t i = 0; i < src.positions.size(); ++i) {
        dst.positions.push_back(Vec3(m * Vec4(src.positions[i], 1.f)));
        // A source with too few normals gets straight up for the rest, and so does a normal too
        // short to normalise, which avoids a division by zero.
        Vec3 n = i < src.normals.size() ? nm * src.normals[i] : Vec3(0, 1, 0);
        float len = glm::length(n);
        dst.normals.push_back(len > 1e-12f ? n / len : Vec3(0, 1, 0));
        if (needColors) {
            Color c = i < src.colors.size() ? src.colors[i] : Color{};
            // The tint multiplies the source colour. An uncoloured source counts as white and so
            // takes the tint exactly; red (1, 0, 0) under a 0.5 grey becomes (0.5, 0, 0).
            if (tint) c = {c.r * tint->r, c.g * tint->g, c.b * tint->b, c.a * tint->a};
            dst.colors.push_back(c);
        }
    }
    // A mirroring transform turns faces inside out; swap the winding back.
    bool mirrored = glm::determinant(Mat3(m)) < 0;
    // The bound steps over an incomplete triple at the end of the list.
    for (size_t i = 0; i + 2 < src.indices.size(); i += 3) {
        uint32_t a = src.indices[i], b = src.indices[i + 1], c = src.indices[i + 2];
        if (mirrored) std::swap(b, c);
        dst.indices.push_back(base + a);
        dst.indices.push_back(base + b);
        dst.indices.push_back(base + c);
    }
}
}  // namespace

void MeshData::append(const MeshData& other, const Mat4& transform) { appendImpl(*this, other, transform, nullptr); }

void MeshData::append(const MeshData& other, const Mat4& transform, Color tint) {
    appendImpl(*this, other, transform, &tint);
}

void MeshData::setColor(Color c) { colors.assign(positions.size(), c); }

// Gives each triangle three vertices of its own, so a cube with 8 shared corners and 12 triangles
// ends with 36 vertices. The result is built aside because the old arrays are read through the old
// indices until the end.
void MeshData::makeFlat() {
    MeshData out;
    out.positions.reserve(indices.size());
    out.normals.reserve(indices.size());
    // Colours are carried over when there is exactly one per vertex; otherwise they are dropped
    // and the result reads as white.
    bool hasColors = colors.size() == positions.size() && !colors.empty();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        Vec3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
        // The right-handed cross of a front face points inwards (see the header).
        Vec3 n = -glm::cross(b - a, c - a);
        float len = glm::length(n);
        n = len > 1e-12f ? n / len : Vec3(0, 1, 0);
        for (int k = 0; k < 3; ++k) {
            out.positions.push_back(positions[indices[i + size_t(k)]]);
            out.normals.push_back(n);
            if (hasColors) out.colors.push_back(colors[indices[i + size_t(k)]]);
            // One vertex is pushed for each index, so the index count so far is also the new
            // vertex's number: 0, 1, 2 and so on.
            out.indices.push_back(uint32_t(out.indices.size()));
        }
    }
    *this = std::move(out);
}

// ---- primitives -------------------------------------------------------------------------------

namespace primitives {
namespace {

// Adds a convex planar polygon as its own flat face. `inside` is any point inside the (convex)
// shape; it decides which way the face looks.
void addPolygon(MeshData& m, std::initializer_list<Vec3> loopList, Vec3 inside) {
    const Vec3* loop = loopList.begin();
    const size_t n = loopList.size();
    Vec3 centroid{0};
    Vec3 normal{0};
    for (size_t i = 0; i < n; ++i) {
        const Vec3& p = loop[i];
        const Vec3& q = loop[(i + 1) % n];
        centroid += p;
        // Newell's normal: robust for any planar polygon.
        normal += Vec3((p.y - q.y) * (p.z + q.z), (p.z - q.z) * (p.x + q.x), (p.x - q.x) * (p.y + q.y));
    }
    centroid /= float(n);
    float len = glm::length(normal);
    // Leaves before anything is pushed, so a face without area adds neither vertices nor
    // triangles.
    if (len < 1e-12f) return;  // degenerate (a cone tip sliver)
    normal /= len;
    // The loop's direction decides the normal's sign at first; comparing with the interior point
    // makes it face outwards whichever way the corners were listed.
    if (glm::dot(normal, centroid - inside) < 0) normal = -normal;

    const uint32_t base = uint32_t(m.positions.size());
    for (size_t i = 0; i < n; ++i) {
        m.positions.push_back(loop[i]);
        m.normals.push_back(normal);
    }
    // Splits the polygon into a fan from its first corner, which is valid because it is convex. A
    // quad gives (0, 1, 2) and (0, 2, 3).
    for (size_t i = 1; i + 1 < n; ++i) {
        uint32_t a = base, b = base + uint32_t(i), c = base + uint32_t(i + 1);
        // Front faces: the right-handed cross product points inwards (see the header).
        if (glm::dot(glm::cross(m.positions[b] - m.positions[a], m.positions[c] - m.positions[a]), normal) > 0)
            std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    }
}

// Point 0 lies at +z and a quarter of the way round lies at +x. Passing i equal to segments
// returns to the start, so callers can use i + 1 without wrapping.
Vec3 ringPoint(float radius, float y, int i, int segments) {
    float a = 2.f * float(M_PI) * float(i) / float(segments);
    return {radius * std::sin(a), y, radius * std::cos(a)};
}

int clampSegments(int s, int lo) { return std::clamp(s, lo, 256); }

}  // namespace

MeshData box(Vec3 size) {
    MeshData m;
    Vec3 h = size * 0.5f;
    Vec3 c[8];
    // The bits of i pick the signs: bit 0 for x, bit 1 for y, bit 2 for z. Corner 5 is thus (+x,
    // -y, +z), and each face below lists the four corners sharing one bit.
    for (int i = 0; i < 8; ++i) c[i] = {(i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z};
    const Vec3 o{0};
    addPolygon(m, {c[0], c[2], c[6], c[4]}, o);  // -x
    addPolygon(m, {c[1], c[3], c[7], c[5]}, o);  // +x
    addPolygon(m, {c[0], c[1], c[5], c[4]}, o);  // -y
    addPolygon(m, {c[2], c[3], c[7], c[6]}, o);  // +y
    addPolygon(m, {c[0], c[1], c[3], c[2]}, o);  // -z
    addPolygon(m, {c[4], c[5], c[7], c[6]}, o);  // +z
    return m;
}

MeshData plane(Vec2 size, int divisions) {
    MeshData m;
    divisions = std::clamp(divisions, 1, 1024);
    Vec2 h = size * 0.5f;
    // A flat sheet has no inside, so a point one unit beneath each quad stands in for it and makes
    // the normal face up.
    const Vec3 below{0, -1, 0};
    for (int j = 0; j < divisions; ++j)
        for (int i = 0; i < divisions; ++i) {
            float x0 = -h.x + size.x * float(i) / float(divisions), x1 = -h.x + size.x * float(i + 1) / float(divisions);
            float z0 = -h.y + size.y * float(j) / float(divisions), z1 = -h.y + size.y * float(j + 1) / float(divisions);
            addPolygon(m, {{x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}}, below + Vec3(x0, 0, z0));
        }
    return m;
}

// Each segment adds a side quad and one triangle for each cap, four triangles in all, so 16
// segments make 64.
MeshData cylinder(float radius, float height, int segments) {
    segments = clampSegments(segments, 3);
    MeshData m;
    float y0 = -height * 0.5f, y1 = height * 0.5f;
    const Vec3 o{0};
    for (int i = 0; i < segments; ++i) {
        Vec3 a0 = ringPoint(radius, y0, i, segments), b0 = ringPoint(radius, y0, i + 1, segments);
        Vec3 a1 = ringPoint(radius, y1, i, segments), b1 = ringPoint(radius, y1, i + 1, segments);
        addPolygon(m, {a0, b0, b1, a1}, o);
        addPolygon(m, {Vec3(0, y1, 0), a1, b1}, o);
        addPolygon(m, {Vec3(0, y0, 0), a0, b0}, o);
    }
    return m;
}

MeshData cone(float radius, float height, int segments) {
    segments = clampSegments(segments, 3);
    MeshData m;
    float y0 = -height * 0.5f;
    Vec3 tip{0, height * 0.5f, 0};
    // A quarter of the height above the base is within the cone: for height 1 the base is at -0.5
    // and this point at -0.25.
    Vec3 inside{0, y0 + height * 0.25f, 0};
    for (int i = 0; i < segments; ++i) {
        Vec3 a = ringPoint(radius, y0, i, segments), b = ringPoint(radius, y0, i + 1, segments);
        addPolygon(m, {a, b, tip}, inside);
        addPolygon(m, {Vec3(0, y0, 0), a, b}, inside);
    }
    return m;
}

namespace {
// Latitude-longitude shell between two polar angles, optionally split at the equator by `gap`
// (the straight part of a capsule).
void addRoundBands(MeshData& m, float radius, int segments, int rings, float gap) {
    // The origin serves as the interior point for both halves, including when the gap moves them
    // apart. Each four-cornered band piece has two parallel horizontal edges, so it is planar as
    // addPolygon requires.
    const Vec3 o{0};
    auto point = [&](int ring, int seg, float shift) {
        float t = float(M_PI) * float(ring) / float(rings);  // 0 at top
        return ringPoint(radius * std::sin(t), radius * std::cos(t) + shift, seg, segments);
    };
    for (int ring = 0; ring < rings; ++ring) {
        // Bands of the upper half move up by half the gap, the lower half down.
        float shift = gap > 0 ? (ring < rings / 2 ? gap * 0.5f : -gap * 0.5f) : 0.f;
        for (int s = 0; s < segments; ++s) {
            Vec3 a = point(ring, s, shift), b = point(ring, s + 1, shift);
            Vec3 c = point(ring + 1, s + 1, shift), d = point(ring + 1, s, shift);
            // At the top pole a and b coincide, and at the bottom pole c and d do, so those bands
            // use triangles. With 12 segments and 8 rings that makes 24 triangles at the poles and
            // 144 between them.
            if (ring == 0) addPolygon(m, {a, c, d}, o);
            else if (ring == rings - 1) addPolygon(m, {a, b, c}, o);
            else addPolygon(m, {a, b, c, d}, o);
        }
    }
}
}  // namespace

MeshData sphere(float radius, int segments, int rings) {
    MeshData m;
    addRoundBands(m, radius, clampSegments(segments, 3), clampSegments(rings, 2), 0);
    return m;
}

MeshData capsule(float radius, float height, int segments, int rings) {
    segments = clampSegments(segments, 3);
    rings = clampSegments(rings, 1);
    MeshData m;
    // Height 2 with radius 0.5 leaves a straight part of 1. A height below twice the radius leaves
    // none, and the result is a sphere of that radius, taller than asked.
    float straight = std::max(0.f, height - 2 * radius);
    // An even band count puts a ring on the equator, where the straight part is inserted.
    int bands = rings * 2;
    addRoundBands(m, radius, segments, bands, straight);
    // The two halves now end at plus and minus half the straight length; these quads close the
    // opening between them.
    if (straight > 0) {
        const Vec3 o{0};
        for (int s = 0; s < segments; ++s) {
            Vec3 a = ringPoint(radius, straight * 0.5f, s, segments), b = ringPoint(radius, straight * 0.5f, s + 1, segments);
            Vec3 c = ringPoint(radius, -straight * 0.5f, s + 1, segments), d = ringPoint(radius, -straight * 0.5f, s, segments);
            addPolygon(m, {a, b, c, d}, o);
        }
    }
    return m;
}

MeshData wedge(Vec3 size) {
    MeshData m;
    Vec3 h = size * 0.5f;
    // Corners: low edge at -z on the floor, high edge at +z on top.
    Vec3 l0{-h.x, -h.y, -h.z}, l1{h.x, -h.y, -h.z};
    Vec3 b0{-h.x, -h.y, h.z}, b1{h.x, -h.y, h.z};
    Vec3 t0{-h.x, h.y, h.z}, t1{h.x, h.y, h.z};
    // Must lie under the slope as well as above the floor. For a unit wedge it is (0, -0.25, 0.2),
    // where the slope is at height 0.2.
    Vec3 inside{0, -h.y * 0.5f, h.z * 0.4f};
    addPolygon(m, {l0, l1, b1, b0}, inside);  // floor
    addPolygon(m, {b0, b1, t1, t0}, inside);  // back wall at +z
    addPolygon(m, {l0, l1, t1, t0}, inside);  // slope
    addPolygon(m, {l0, b0, t0}, inside);      // -x side
    addPolygon(m, {l1, b1, t1}, inside);      // +x side
    return m;
}

MeshData fromName(std::string_view name, bool* ok) {
    if (ok) *ok = true;
    std::string_view base = name;
    // Stays -1 when the name has no colon, which selects each shape's default count below.
    int segments = -1;
    if (size_t colon = name.find(':'); colon != std::string_view::npos) {
        base = name.substr(0, colon);
        std::string_view num = name.substr(colon + 1);
        int v = 0;
        auto [p, ec] = std::from_chars(num.data(), num.data() + num.size(), v);
        // The whole text after the colon must be a number of at least 3, so "cone:", "cone:8x" and
        // "cone:2" fail with an empty mesh.
        if (ec != std::errc() || p != num.data() + num.size() || v < 3) {
            if (ok) *ok = false;
            return {};
        }
        segments = v;
    }
    bool round = base == "cylinder" || base == "cone" || base == "sphere" || base == "capsule";
    // A count on a shape without segments, as in "box:8", is refused rather than ignored.
    if (segments > 0 && !round) {
        if (ok) *ok = false;
        return {};
    }
    if (base == "box" || base == "cube") return box();
    if (base == "plane" || base == "quad") return plane();
    if (base == "wedge" || base == "ramp") return wedge();
    if (base == "cylinder") return cylinder(0.5f, 1.f, segments > 0 ? segments : 16);
    if (base == "cone") return cone(0.5f, 1.f, segments > 0 ? segments : 16);
    // Rings follow the segment count at two thirds, so "sphere:12" gives 8 rings and matches the
    // plain "sphere".
    if (base == "sphere") return sphere(0.5f, segments > 0 ? segments : 12, segments > 0 ? std::max(2, segments * 2 / 3) : 8);
    if (base == "capsule") return capsule(0.5f, 2.f, segments > 0 ? segments : 12, 3);
    if (ok) *ok = false;
    return {};
}

}  // namespace primitives
}  // namespace tv
