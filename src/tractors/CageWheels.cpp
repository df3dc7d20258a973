/*
 * Swaps road tyres and cage wheels by showing and hiding objects, driven either by button handlers
 * or by trigger contacts filtered by tag. The classes hold no references to one another and keep
 * no flags: which objects are active is the whole state. Stay handlers repeat while contact lasts,
 * so their work must be harmless when repeated.
 */
#include "tractors/CageWheels.h"

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"

namespace tv {

namespace {
bool tagged(const Collider& c, const char* tag) { return c.gameObject().compareTag(tag); }
}  // namespace

void Cagewheelonoff::describe(Describe<Cagewheelonoff>& d) {
    // Suffix order must match the header's accessors: for model 1 the left cage wheel is slot 4 *
    // 1 + 2 = 6, bound to "Dutz45CageWheelLeft".
    d.fieldArray<&Cagewheelonoff::wheelSets>(
        modelFieldNames(&TractorModel::wheelsStem, {"TyreLeft", "TyreRight", "CageWheelLeft", "CageWheelRight"}));
    HANDLER(d, cagewheelson);
    HANDLER(d, Tyreson);
}

// Sets both kinds for each model, so one call leaves a single set active whatever was shown
// before.
void Cagewheelonoff::fit(bool cage) {
    for (int k = 0; k < kModelCount; ++k) {
        setShown(tyreLeft(k), !cage);
        setShown(tyreRight(k), !cage);
        setShown(cageLeft(k), cage);
        setShown(cageRight(k), cage);
    }
}

void Cagewheelonoff::cagewheelson() { fit(true); }
void Cagewheelonoff::Tyreson() { fit(false); }

void CagewheelActivator::CagewheelONpressed() {
    setShown(CagewheelON, false);
    setShown(CagewheelOFF, true);
}

void CagewheelActivator::CagewheelOFFpressed() {
    setShown(CagewheelON, true);
    setShown(CagewheelOFF, false);
}

void CagewheelActivator::onTriggerStay(Collider& other) {
    if (tagged(other, wheels::kPlayerTag)) setShown(CageWheels, true);
}

void CagewheelActivator::onTriggerExit(Collider& other) {
    if (tagged(other, wheels::kPlayerTag)) setShown(CageWheels, false);
}

void CagewheelTriger::onTriggerStay(Collider& other) {
    if (tagged(other, wheels::kCagewheelTag)) setShown(Cagewheel, true);
}

void CagewheelTriger::onTriggerExit(Collider& other) {
    if (tagged(other, wheels::kCagewheelTag)) setShown(Cagewheel, false);
}

// This class has no exit handler, so the tyres stay fitted after the tagged object leaves.
void TyresActivator::onTriggerStay(Collider& other) {
    if (!tagged(other, wheels::kTyresTag)) return;
    setShown(TyreLeft, true);
    setShown(TyreRight, true);
    setShown(CagewheelLeft, false);
    setShown(CagewheelRight, false);
}

void TyreChangeAreaIndicator::CageWheelOn() {
    setShown(CageWheelTyres, false);
    setShown(TractorTyres, true);
}

void TyreChangeAreaIndicator::TyresOn() {
    setShown(CageWheelTyres, true);
    setShown(TractorTyres, false);
}

}  // namespace tv
