#pragma once
#include <string>
#include <vector>

#include "platform/physics/Collider.h"

namespace tv {

// A convex hull around a primitive mesh: "box", "cylinder", "cone", "sphere", "capsule" or
// "wedge" (a ramp low at -z, full height at +z), with an optional segment count ("cylinder:8").
// The primitive has unit size, scaled by `size` and then by the object's scale; round shapes stand
// on the y axis. Only convex hulls collide: a hollow shape is filled in.
class MeshCollider : public Collider {
public:
    std::string mesh = "box";
    Vec3 size{1};
    bool convex = true;  // always treated as convex; kept so scenes may say so

    static void describe(auto& d) {
        describeCollider(d);
        FIELD(d, mesh);
        FIELD(d, size).range(0.001, 1e4);
        FIELD(d, convex);
    }
    ColliderShape shape() const override;

    // Hull points of a primitive name, unit size; false for an unknown name (then a unit box).
    static bool primitivePoints(const std::string& name, std::vector<Vec3>& out);

private:
    mutable std::vector<Vec3> points_;
    mutable std::string builtMesh_;
    mutable Vec3 builtSize_{0};
    mutable unsigned version_ = 0;
};

}  // namespace tv
