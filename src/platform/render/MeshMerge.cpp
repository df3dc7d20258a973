#include "platform/render/MeshMerge.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace tv {

void MeshMerge::merge() {
    if (done_) return;
    done_ = true;
    std::vector<MeshRenderer*> all;
    gameObject().getComponentsInChildren<MeshRenderer>(all, includeInactive);
    struct Group {
        Material* material;
        bool castShadows;
        MeshData data;
    };
    std::vector<Group> groups;
    const Mat4 toLocal = transform().worldToLocalMatrix();
    std::vector<MeshRenderer*> used;
    for (MeshRenderer* r : all) {
        if (!r->enabled() || !r->mesh || r->mesh->data().empty()) continue;
        Group* g = nullptr;
        for (Group& x : groups)
            if (x.material == r->material && x.castShadows == r->castShadows) g = &x;
        if (!g) g = &groups.emplace_back(Group{r->material, r->castShadows, {}});
        g->data.append(r->mesh->data(), toLocal * r->transform().localToWorldMatrix());
        used.push_back(r);
    }
    if (used.size() < 2) return;  // nothing to gain
    for (MeshRenderer* r : used) r->setEnabled(false);
    for (Group& g : groups) {
        auto mesh = std::make_shared<Mesh>(std::move(g.data));
        mesh->setAssetName(gameObject().name() + "/Merged");
        GameObject* o = scene().createObject("Merged", &gameObject());
        o->transform().setLocalPosition(Vec3(0));
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = mesh.get();
        r->material = g.material;
        r->castShadows = g.castShadows;
        meshes_.push_back(std::move(mesh));
    }
}

void MeshMerge::onEnable() {
    if (!done_) scene().system<RenderSystem>().add(this);
}

void MeshMerge::onDisable() {
    if (auto* rs = scene().findSystem<RenderSystem>()) rs->remove(this);
}

}  // namespace tv
