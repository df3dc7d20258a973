#include "tractors/FlashLight.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/Light.h"

namespace tv {

void FlashLight::describe(Describe<FlashLight>& d) {
    FIELD(d, flashLights);
    FIELD(d, flashTime);
    FIELD(d, isActive);
    HANDLER(d, SetTarget);
}

void FlashLight::start() { startRoutine(FindIndicators()); }

// The indicators may be placed by other start-up code, so they are taken once the first frame is over.
Routine FlashLight::FindIndicators() {
    co_await endOfFrame();
    if (flashLights.size() < 2 || !flashLights[0] || !flashLights[1]) {
        logWarning("FlashLight on '" + gameObject().path() + "': needs a left and a right light");
        co_return;
    }
    tLeft = &flashLights[0]->transform();
    tRight = &flashLights[1]->transform();
}

void FlashLight::SetTarget(GameObject* newTarget) { tTarget = newTarget; }

void FlashLight::update() {
    // Before the indicators are known there is nothing to blink.
    if (!tTarget || !isActive || !tLeft || !tRight) return;
    Vec3 target = tTarget->transform().position();
    distanceLeft = glm::distance(tLeft->position(), target);
    distanceRight = glm::distance(tRight->position(), target);
    if (distanceLeft > distanceRight) {
        if (!fRight) startRoutine("RightFlashing", RightFlashing());
    } else if (distanceLeft < distanceRight) {
        if (!fLeft) startRoutine("LeftFlashing", LeftFlashing());
    } else {
        stopRoutine("LeftFlashing");
        stopRoutine("RightFlashing");
        fLeft = false;
        fRight = false;
        setIntensity(0, 0);
        setIntensity(1, 0);
        logInfo("Cancel");
    }
}

void FlashLight::setIntensity(int light, float value) {
    if (size_t(light) < flashLights.size() && flashLights[size_t(light)]) flashLights[size_t(light)]->intensity = value;
}

// Hiding the trailer ends its routines; the flags say whether a routine runs, so they end too, and
// the nearer side starts blinking again once the trailer is back.
void FlashLight::onDisable() {
    if (!gameObject().activeInHierarchy()) {
        fLeft = false;
        fRight = false;
    }
}

Routine FlashLight::LeftFlashing() {
    stopRoutine("RightFlashing");
    fRight = false;
    fLeft = true;
    setIntensity(1, 0);
    setIntensity(0, 0);
    co_await waitSeconds(flashTime);
    for (;;) {
        setIntensity(0, 1);
        co_await waitSeconds(flashTime);
        setIntensity(0, 0);
        co_await waitSeconds(flashTime);
    }
}

Routine FlashLight::RightFlashing() {
    stopRoutine("LeftFlashing");
    fRight = true;
    fLeft = false;
    setIntensity(0, 0);
    setIntensity(1, 0);
    co_await waitSeconds(flashTime);
    for (;;) {
        setIntensity(1, 1);
        co_await waitSeconds(flashTime);
        setIntensity(1, 0);
        co_await waitSeconds(flashTime);
    }
}

}  // namespace tv
