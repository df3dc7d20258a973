/*
 * Computes a renderer's world box and enrols the component with the scene's render system while it
 * is enabled. The system asks for cachedBounds on each view it builds, and that falls back to
 * bounds only when its stored key is out of date.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderSystem.h"

namespace tv {

Bounds MeshRenderer::bounds() const {
    if (!mesh || mesh->data().empty()) return {transform().position(), Vec3(0)};
    return mesh->bounds().transformed(transform().localToWorldMatrix());
}

// The reference points at the member, so a later call can change what it shows.
const Bounds& MeshRenderer::cachedBounds() const {
    const Transform& t = transform();
    const uint32_t pose = t.worldVersion();
    // The pointer alone would miss setData on the same mesh, so the version is part of the key.
    const uint32_t meshVersion = mesh ? mesh->version() : 0;
    // A pose version is never 0, so a fresh component always computes.
    if (boundsPose_ != pose || boundsMesh_ != mesh || boundsMeshVersion_ != meshVersion) {
        bounds_ = bounds();
        boundsPose_ = pose;
        boundsMesh_ = mesh;
        boundsMeshVersion_ = meshVersion;
    }
    return bounds_;
}

void MeshRenderer::onEnable() { scene().system<RenderSystem>().add(this); }

void MeshRenderer::onDisable() {
    if (auto* rs = scene().findSystem<RenderSystem>()) rs->remove(this);
}

}  // namespace tv
