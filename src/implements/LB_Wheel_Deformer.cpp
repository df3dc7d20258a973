#include "implements/LB_Wheel_Deformer.h"

#include <glm/geometric.hpp>

#include "implements/TerrainDeformer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"

namespace tv {

void LB_Wheel_Deformer::start() {
    targetTerrain = scene().findObjectOfType<TerrainDeformer>();
    if (!targetTerrain) {
        // Nothing to press into: this wheel leaves no rut for the rest of the scene.
        setEnabled(false);
        return;
    }
    canUpdate = true;
    col = gameObject().getComponent<WheelCollider>();
    rigid = gameObject().getComponentInParent<Rigidbody>();
    // The box along world x changes as the wheel turns; its diagonal bounds it whichever way it faces.
    const float widest = (WheelMesh ? glm::length(WheelMesh->bounds().size()) : 0.f) + widthMultiplier;
    targetTerrain->reserveCrater(widest);
    running_ = true;
    startRoutine("UpdateTerrain", UpdateTerrain());
}

void LB_Wheel_Deformer::onEnable() {
    // Hiding the wheel stopped its routine mid-wait; without a fresh one it would never sample again.
    if (!started() || running_ || !targetTerrain) return;
    canUpdate = true;
    running_ = true;
    startRoutine("UpdateTerrain", UpdateTerrain());
}

void LB_Wheel_Deformer::onDisable() {
    if (!gameObject().activeInHierarchy()) running_ = false;
}

// One routine for the wheel's life: each sample starts a wait of updateDelay, after which the next
// sample may be taken. Keeping it alive spares a routine (and its allocation) per sample.
Routine LB_Wheel_Deformer::UpdateTerrain() {
    for (;;) {
        if (canUpdate) {
            co_await nextFrame();
            continue;
        }
        co_await waitSeconds(updateDelay);
        canUpdate = true;
    }
}

void LB_Wheel_Deformer::update() {
    if (!canUpdate) return;
    canUpdate = false;  // UpdateTerrain sees this after the updates and starts the wait
    if (!rigid || !col || !targetTerrain) return;
    const float speed = glm::length(rigid->velocity());
    if (!(speed > kMinSpeed)) return;
    // A wheel in the air has no new contact; pressing the last one again would dig a pit there.
    if (!col->getGroundHit(hit)) return;
    const float craterSize = (WheelMesh ? WheelMesh->bounds().size().x : 0.f) + widthMultiplier;
    const float intensity = speed / intensityDivide;
    targetTerrain->DestroyTerrain(hit.point, craterSize, intensity, updateTexture);
}

}  // namespace tv
