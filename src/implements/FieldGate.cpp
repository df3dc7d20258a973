#include "implements/FieldGate.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "tractors/CageWheels.h"
#include "tractors/ModelTable.h"

namespace tv {

namespace {
// The tractor's body carries the "Player" tag; its implement and trolley do not open gates.
bool isTractor(const Collider& c) { return c.gameObject().compareTag(wheels::kPlayerTag); }
}  // namespace

void FieldGate::start() {
    if (leftLeaf) leftShut_ = leftLeaf->transform().localRotation();
    if (rightLeaf) rightShut_ = rightLeaf->transform().localRotation();
}

void FieldGate::openGate() {
    if (open_) return;
    open_ = true;
    setShown(barrier, false);
    setShown(openButton, false);
    if (swingSeconds <= 0.f) {
        swing_ = 1.f;
        pose();
    }
}

void FieldGate::update() {
    if (!open_ || swing_ >= 1.f) return;
    swing_ = std::min(1.f, swing_ + static_cast<float>(time().deltaTime) / swingSeconds);
    pose();
}

void FieldGate::pose() {
    // Eased at both ends, as a heavy leaf pushed open comes to rest against the fence.
    const float s = swing_ * swing_ * (3.f - 2.f * swing_);
    const float a = glm::radians(swingDegrees) * s;
    if (leftLeaf) leftLeaf->transform().setLocalRotation(glm::angleAxis(-a, kUp) * leftShut_);
    if (rightLeaf) rightLeaf->transform().setLocalRotation(glm::angleAxis(a, kUp) * rightShut_);
}

void FieldGate::onTriggerStay(Collider& other) {
    if (!open_ && isTractor(other)) setShown(openButton, true);
}

void FieldGate::onTriggerExit(Collider& other) {
    if (isTractor(other)) setShown(openButton, false);
}

}  // namespace tv
