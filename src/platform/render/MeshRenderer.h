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

    void onEnable() override;
    void onDisable() override;
};

}  // namespace tv
