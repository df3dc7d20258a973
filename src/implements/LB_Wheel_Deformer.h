#pragma once
#include "implements/TerrainDeformer.h"
#include "platform/core/Behaviour.h"
#include "platform/physics/WheelCollider.h"
#include "platform/render/MeshRenderer.h"

namespace tv {

class Rigidbody;

// On a wheel that leaves a rut: every updateDelay seconds, while the vehicle moves faster than
// 0.5 m/s, asks the scene's terrain deformer for a crater at the wheel's ground contact, as wide
// as the wheel mesh's box along world x plus widthMultiplier, and speed / intensityDivide deep.
class LB_Wheel_Deformer : public Behaviour {
public:
    Ref<MeshRenderer> WheelMesh;
    float updateDelay = 0.1f;
    float widthMultiplier = 0;
    float intensityDivide = 10;
    Ref<TerrainDeformer> targetTerrain;
    bool updateTexture = false;

    static constexpr float kMinSpeed = 0.5f;  // m/s; not above it, no rut

    static void describe(auto& d) {
        FIELD(d, WheelMesh);
        FIELD(d, updateDelay);
        FIELD(d, widthMultiplier);
        FIELD(d, intensityDivide);
        FIELD(d, targetTerrain);
        FIELD(d, updateTexture);
    }

    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    bool canSample() const { return canUpdate; }
    const WheelHit& lastHit() const { return hit; }

private:
    Routine UpdateTerrain();

    bool canUpdate = false;
    WheelHit hit;
    WheelCollider* col = nullptr;
    Rigidbody* rigid = nullptr;
    bool running_ = false;  // UpdateTerrain is alive
};

}  // namespace tv
