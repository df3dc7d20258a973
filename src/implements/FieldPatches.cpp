/*
 * Reacts to implements entering or staying in a patch, told apart by the tag on the collider's own
 * object. The handlers keep no flag or count: FieldMeter reads progress from the grass and meshes
 * changed here.
 */
#include "implements/FieldPatches.h"

#include "implements/Hitching.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"
#include "tractors/ModelTable.h"

namespace tv {

void RGroundGrass::onTriggerStay(Collider& other) {
    if (other.gameObject().compareTag(implement::kRotavatorTag)) setShown(Grass, false);
}

void PlantsUseless::onTriggerEnter(Collider& other) {
    const GameObject& o = other.gameObject();
    if (o.compareTag(implement::kRotavatorTag)) setShown(Grass, false);
    if (o.compareTag(implement::kCultivatorTag)) setShown(Grass, false);
}

void RotarCultivatorWorking::onTriggerEnter(Collider& other) {
    const GameObject& o = other.gameObject();
    const bool worked = o.compareTag(implement::kRotavatorTag) || o.compareTag(implement::kCultivatorTag);
    if (!worked || !Tractor) return;
    // Enables only the renderer, the same flag FieldMeter tests for a worked mesh.
    if (auto* r = Tractor->getComponent<MeshRenderer>()) r->setEnabled(true);
}

}  // namespace tv
