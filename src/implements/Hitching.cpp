/*
 * Couples implements to the tractor and shows or hides the controls that go with them, all from
 * trigger events. HitchBase finds the tractor's body at start, and join uses it to attach an
 * implement; the other handlers only switch objects on or off. Most of them recognise the other
 * collider by its object's exact name, HydralicsOnOff by tag, so renaming or retagging scene
 * objects breaks the match.
 */
#include "implements/Hitching.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

namespace {
bool named(const Collider& c, const char* name) { return c.gameObject().name() == name; }
}  // namespace

void HitchBase::start() {
    GameObject* tractor = scene().findWithTag(implement::kPlayerTag);
    player = tractor ? tractor->getComponent<Rigidbody>() : nullptr;
}

// Ties the implement twice: by physics through the hinge, and by hierarchy through the parent.
// FieldGuide takes that parent link as the sign of being hitched. Without a player body the hinge
// is given null and the parent stays as it was.
void HitchBase::join(GameObject* hitch) const {
    if (!hitch) return;
    if (auto* hinge = hitch->getComponent<HingeJoint>()) hinge->setConnectedBody(player);
    if (player) hitch->transform().setParent(&player->transform(), true);
}

void Rotavatorconecting::onTriggerEnter(Collider& other) {
    if (!named(other, implement::kRotavatorLeft)) return;
    // The object joined is the one set in the field, not the collider that entered.
    join(RotavatorLeft);
    for (GameObject* o : {Cylinder092.get(), Object037.get(), Object043.get(), Object123.get(), RotavatorUpDown.get()})
        setShown(o, true);
    for (GameObject* o : {PointLeft.get(), PointRight.get(), PointTop.get()}) setShown(o, false);
    setShown(RotavatorHydrolicsButtons, true);
}

void CultivatorConecting::onTriggerEnter(Collider& other) {
    if (!named(other, implement::kCultivatorRight)) return;
    join(CultivatorRight);
    for (GameObject* o : {Cylinder092.get(), Object037.get(), Object043.get(), Object123.get(), CultivatorUpDown.get()})
        setShown(o, true);
    for (GameObject* o : {PointLeft.get(), PointRight.get(), PointTop.get()}) setShown(o, false);
    setShown(CultivatorHydrolicsButtons, true);
}

void RotavatorRightConection::onTriggerEnter(Collider& other) {
    // Joins only; the parts, points and buttons are left to Rotavatorconecting.
    if (named(other, implement::kRotavatorRight)) join(RotavatorRight);
}

void TrolleyAD::onTriggerEnter(Collider& other) {
    if (named(other, implement::kTrailerName)) setShown(TralleyHydrolicsButtons, true);
}

void TralleyHydrolicsUpDown::onTriggerEnter(Collider& other) {
    if (named(other, implement::kConnectTrigger)) setShown(Hydrolicbuttons, true);
}

void RotavatorHydrolics::onTriggerEnter(Collider& other) {
    if (named(other, implement::kRotavatorLeft)) setShown(Rotavatorbuttons, true);
}

void CultivatorHydralicupdown::onTriggerEnter(Collider& other) {
    if (named(other, implement::kCultivatorRight)) setShown(CultivatorHydrolicsButtons, true);
}

void HydralicsOnOff::describe(Describe<HydralicsOnOff>& d) {
    d.fieldArray<&HydralicsOnOff::hydraulics>(modelColumn(&TractorModel::hydraulicsField));
    FIELD(d, HydrolicPoints);
}

// Acts for as long as the overlap lasts, so anything shown again meanwhile is hidden once more. A
// trailer hides only the points and leaves the hydraulics as they are.
void HydralicsOnOff::onTriggerStay(Collider& other) {
    const GameObject& o = other.gameObject();
    if (o.compareTag(implement::kCultivatorTag) || o.compareTag(implement::kRotavatorTag)) {
        for (GameObject* h : hydraulics) setShown(h, false);
        setShown(HydrolicPoints, false);
    } else if (o.compareTag(implement::kTrailerTag)) {
        setShown(HydrolicPoints, false);
    }
}

}  // namespace tv
