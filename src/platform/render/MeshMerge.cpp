/*
 * Bakes the triangles of many child renderers into shared meshes, once. Enabling the component
 * queues it with the render system, which calls merge before it draws the cameras. The merge sorts
 * eligible renderers into groups, then turns each group of two or more into a "Merged" child and
 * disables the parts. From then on the parts' own objects no longer affect what is drawn.
 */
#include "platform/render/MeshMerge.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSystem.h"

namespace tv {

void MeshMerge::merge() {
    if (done_) return;
    // Set before any work, so a merge that finds nothing to join is not tried again either.
    done_ = true;
    std::vector<MeshRenderer*> all;
    // Collected before any child is created, so the merged renderers cannot end up among their own
    // sources.
    gameObject().getComponentsInChildren<MeshRenderer>(all, includeInactive);
    struct Group {
        Material* material;
        bool castShadows;
        int cellX, cellZ;
        MeshData data;
        std::vector<MeshRenderer*> parts;
    };
    std::vector<Group> groups;
    const Mat4 toLocal = transform().worldToLocalMatrix();
    for (MeshRenderer* r : all) {
        if (!r->enabled() || !r->mesh || r->mesh->data().empty()) continue;
        if (r->material && r->material->transparent()) continue;
        // Takes vertices from the part's space into this object's, so a child at this object's
        // origin shows them where they were.
        const Mat4 m = toLocal * r->transform().localToWorldMatrix();
        int cx = 0, cz = 0;
        if (cellSize > 0) {
            const Vec3 c = Vec3(m * Vec4(r->mesh->bounds().center, 1.f));
            // floor keeps negative cells apart: with cellSize 50, x = -10 gives cell -1 and x = 10
            // gives cell 0, where plain truncation would put both in 0.
            cx = int(std::floor(c.x / cellSize));
            cz = int(std::floor(c.z / cellSize));
        }
        Group* g = nullptr;
        for (Group& x : groups)
            if (x.material == r->material && x.castShadows == r->castShadows && x.cellX == cx && x.cellZ == cz) g = &x;
        // The pointer is good only until the next emplace_back, so it is looked up afresh for each
        // renderer.
        if (!g) g = &groups.emplace_back(Group{r->material, r->castShadows, cx, cz, {}, {}});
        g->data.append(r->mesh->data(), m);
        g->parts.push_back(r);
    }
    // A part alone in its group stays as it is: nothing to gain.
    std::erase_if(groups, [](const Group& g) { return g.parts.size() < 2; });
    if (groups.empty()) return;
    for (Group& g : groups) {
        for (MeshRenderer* r : g.parts) r->setEnabled(false);
        auto mesh = std::make_shared<Mesh>(std::move(g.data));
        mesh->setAssetName(gameObject().name() + "/Merged");
        GameObject* o = scene().createObject("Merged", &gameObject());
        o->transform().setLocalPosition(Vec3(0));
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = mesh.get();
        r->material = g.material;
        r->castShadows = g.castShadows;
        // The renderer holds a bare pointer; this list keeps the mesh alive for it.
        meshes_.push_back(std::move(mesh));
    }
}

void MeshMerge::onEnable() {
    // Once merged, enabling again must not queue it.
    if (!done_) scene().system<RenderSystem>().add(this);
}

void MeshMerge::onDisable() {
    if (auto* rs = scene().findSystem<RenderSystem>()) rs->remove(this);
}

}  // namespace tv
