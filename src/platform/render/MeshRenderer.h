#pragma once
#include "platform/core/Component.h"
#include "platform/core/MeshData.h"

namespace tv {

class Material;
class Mesh;

// Draws a mesh asset with a material at the object's transform while enabled and active.
class MeshRenderer : public Component {
public:
    Mesh* mesh = nullptr;
    Material* material = nullptr;
    bool castShadows = true;

    static void describe(auto& d) {
        FIELD(d, mesh);
        FIELD(d, material);
        FIELD(d, castShadows);
    }

    // World-space axis-aligned box around the mesh as placed now; a zero-size box at the
    // object's position when there is no mesh.
    Bounds bounds() const;
    // The same, kept until the object moves or the mesh changes (the render lists ask every frame).
    const Bounds& cachedBounds() const;

    void onEnable() override;
    void onDisable() override;

private:
    mutable Bounds bounds_;
    mutable const Mesh* boundsMesh_ = nullptr;
    mutable uint32_t boundsMeshVersion_ = 0, boundsPose_ = 0;
};

}  // namespace tv
