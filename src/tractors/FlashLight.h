#pragma once
#include <vector>

#include "platform/core/Behaviour.h"

namespace tv {

class Light;
class Transform;

// A trailer's turn signals: blinks the indicator on the side nearer a target, and darkens both when
// the target is exactly as far from either. Element 0 of `flashLights` is the left indicator,
// element 1 the right.
class FlashLight : public Behaviour {
public:
    std::vector<Ref<Light>> flashLights;
    float flashTime = 0.47f;  // seconds dark, then seconds lit
    bool isActive = false;

    static void describe(Describe<FlashLight>& d);

    void start() override;
    void update() override;
    void onDisable() override;

    void SetTarget(GameObject* newTarget);

    bool blinkingLeft() const { return fLeft; }
    bool blinkingRight() const { return fRight; }

private:
    Routine FindIndicators();
    Routine LeftFlashing();
    Routine RightFlashing();
    void setIntensity(int light, float value);

    float distanceRight = 0;
    float distanceLeft = 0;
    Transform* tLeft = nullptr;
    Transform* tRight = nullptr;
    GameObject* tTarget = nullptr;
    bool fRight = false;
    bool fLeft = false;
};

}  // namespace tv
