#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/MeshData.h"

using namespace tv;

namespace {

// Volume by the divergence theorem; our front faces have inward right-handed cross products,
// so a correctly wound closed mesh gives a negative sum.
float enclosedVolume(const MeshData& m) {
    double v = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        v += double(glm::dot(a, glm::cross(b, c)));
    }
    return float(-v / 6.0);
}

using Key = std::tuple<long, long, long>;
Key key(Vec3 p) { return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)}; }

// Every directed edge must be matched by the reverse edge of a neighbour: closed and consistent.
int unmatchedEdges(const MeshData& m) {
    std::map<std::pair<Key, Key>, int> edges;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            Vec3 a = m.positions[m.indices[i + size_t(k)]], b = m.positions[m.indices[i + size_t((k + 1) % 3)]];
            if (key(a) == key(b)) continue;  // pole slivers
            edges[{key(a), key(b)}]++;
        }
    int bad = 0;
    for (auto& [e, n] : edges) {
        auto rev = edges.find({e.second, e.first});
        if (rev == edges.end() || rev->second != n) ++bad;
    }
    return bad;
}

float ngonArea(float r, int n) { return 0.5f * float(n) * r * r * std::sin(2.f * float(M_PI) / float(n)); }

}  // namespace

TEST(MeshData, PrimitivesAreClosedOutwardFacingAndTheRightSize) {
    struct Case {
        const char* name;
        float volume;
        Vec3 size;
    } cases[] = {
        {"box", 1.f, {1, 1, 1}},
        {"cylinder", ngonArea(0.5f, 16), {1, 1, 1}},
        {"cylinder:6", ngonArea(0.5f, 6), {std::sqrt(3.f) / 2.f, 1, 1}},
        {"cone", ngonArea(0.5f, 16) / 3.f, {1, 1, 1}},
        {"wedge", 0.5f, {1, 1, 1}},
        {"sphere", -1.f, {1, 1, 1}},
        {"capsule", -1.f, {1, 2, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool ok = false;
        MeshData m = primitives::fromName(c.name, &ok);
        ASSERT_TRUE(ok);
        EXPECT_EQ(unmatchedEdges(m), 0);
        float v = enclosedVolume(m);
        if (c.volume > 0) EXPECT_NEAR(v, c.volume, 1e-4f);
        else EXPECT_GT(v, 0.f);  // round shapes: just wound outwards
        Vec3 size = m.bounds().size();
        EXPECT_NEAR(size.x, c.size.x, 1e-4f);
        EXPECT_NEAR(size.y, c.size.y, 1e-4f);
        EXPECT_NEAR(size.z, c.size.z, 1e-4f);
        EXPECT_NEAR(glm::length(m.bounds().center), 0.f, 1e-4f);
    }
    // The sphere and capsule approach their true volumes from below.
    EXPECT_LT(enclosedVolume(primitives::sphere()), 4.f / 3.f * float(M_PI) * 0.125f);
    EXPECT_GT(enclosedVolume(primitives::sphere()), 0.8f * 4.f / 3.f * float(M_PI) * 0.125f);
    float capsuleTrue = float(M_PI) * 0.25f * 1.f + 4.f / 3.f * float(M_PI) * 0.125f;
    EXPECT_GT(enclosedVolume(primitives::capsule()), 0.8f * capsuleTrue);
    EXPECT_LT(enclosedVolume(primitives::capsule()), capsuleTrue);
}

TEST(MeshData, FlatNormalsPointOutOfTheirFaces) {
    for (const char* name : {"box", "cylinder", "cone", "sphere", "capsule", "wedge", "plane"}) {
        SCOPED_TRACE(name);
        MeshData m = primitives::fromName(name);
        ASSERT_EQ(m.normals.size(), m.positions.size());
        // A point inside: the mean of the distinct corners (below the plane for the plane).
        std::map<Key, Vec3> corners;
        for (const Vec3& p : m.positions) corners[key(p)] = p;
        Vec3 center{0};
        for (auto& [k, p] : corners) center += p / float(corners.size());
        if (std::string(name) == "plane") center.y -= 1;
        for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
            Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
            Vec3 face = -glm::cross(b - a, c - a);
            if (glm::length(face) < 1e-9f) continue;
            face = glm::normalize(face);
            for (int k = 0; k < 3; ++k) EXPECT_GT(glm::dot(m.normals[m.indices[i + size_t(k)]], face), 0.999f);
            EXPECT_GT(glm::dot(face, (a + b + c) / 3.f - center), 0.f);
        }
    }
}

TEST(MeshData, UnknownOrMalformedNamesAreRefused) {
    for (const char* name : {"", "teapot", "box:8", "cylinder:", "cylinder:2", "cylinder:x", "sphere:12x"}) {
        bool ok = true;
        MeshData m = primitives::fromName(name, &ok);
        EXPECT_FALSE(ok) << name;
        EXPECT_TRUE(m.empty()) << name;
    }
}

TEST(MeshData, AppendMovesPartsKeepsTheirColoursAndSurvivesMirroring) {
    MeshData merged;
    merged.append(primitives::box(), glm::translate(Mat4(1.f), Vec3(3, 0, 0)), Color{1, 0, 0, 1});
    merged.append(primitives::box(Vec3(2)), glm::scale(Mat4(1.f), Vec3(-1, 1, 1)));  // mirrored
    ASSERT_EQ(merged.colors.size(), merged.positions.size());
    EXPECT_EQ(merged.colors.front(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(merged.colors.back(), (Color{1, 1, 1, 1}));
    EXPECT_EQ(unmatchedEdges(merged), 0);
    // Both parts still wound outwards: volumes add up.
    EXPECT_NEAR(enclosedVolume(merged), 1.f + 8.f, 1e-3f);
    Bounds b = merged.bounds();
    EXPECT_NEAR(b.min().x, -1.f, 1e-5f);
    EXPECT_NEAR(b.max().x, 3.5f, 1e-5f);
    // Normals of the moved part follow it (a box's +x face stays +x after a translation).
    size_t plusX = 0;
    for (size_t i = 0; i < 24; ++i)
        if (merged.normals[i].x > 0.99f) ++plusX;
    EXPECT_EQ(plusX, 4u);
}

TEST(MeshData, BoundsTransformCoversTheRotatedBox) {
    Bounds b{Vec3(1, 0, 0), Vec3(1, 0.5f, 2)};
    Mat4 m = glm::translate(Mat4(1.f), Vec3(10, 0, 0)) * glm::mat4_cast(angleAxis(90, kUp));
    Bounds t = b.transformed(m);
    // A quarter turn swaps the x and z half-sizes; the centre turns with it.
    EXPECT_NEAR(t.extents.x, 2.f, 1e-5f);
    EXPECT_NEAR(t.extents.y, 0.5f, 1e-5f);
    EXPECT_NEAR(t.extents.z, 1.f, 1e-5f);
    Vec3 expectCenter = Vec3(10, 0, 0) + angleAxis(90, kUp) * Vec3(1, 0, 0);
    EXPECT_NEAR(glm::length(t.center - expectCenter), 0.f, 1e-5f);
}
