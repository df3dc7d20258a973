#include "implements/FieldGate.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "tractors/CageWheels.h"
#include "tractors/ModelTable.h"

namespace tv {

namespace {
// The tractor's body carries the "Player" tag; its implement and trolley do not open gates.
bool isTractor(const Collider& c) { return c.gameObject().compareTag(wheels::kPlayerTag); }
}  // namespace

void FieldGate::openGate() {
    if (open_) return;
    open_ = true;
    setShown(shutLeaves, false);
    setShown(openLeaves, true);
    setShown(openButton, false);
}

void FieldGate::onTriggerStay(Collider& other) {
    if (!open_ && isTractor(other)) setShown(openButton, true);
}

void FieldGate::onTriggerExit(Collider& other) {
    if (isTractor(other)) setShown(openButton, false);
}

}  // namespace tv
