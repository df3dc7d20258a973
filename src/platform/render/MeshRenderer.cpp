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

void MeshRenderer::onEnable() { scene().system<RenderSystem>().add(this); }

void MeshRenderer::onDisable() {
    if (auto* rs = scene().findSystem<RenderSystem>()) rs->remove(this);
}

}  // namespace tv
