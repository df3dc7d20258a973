/*
 * Carries out the buttons' presses and the trigger events on the implements. A press handler plays
 * an animator state where there is something to move, then sets the visibility of a fixed group of
 * objects, so that the button for the opposite action is the one left showing. The trigger
 * handlers compare the collider's tag with the constants in Hitching.h and show or hide a single
 * object. The classes don't call one another; they meet only where the scene gives them the same
 * objects.
 */
#include "implements/ImplementControls.h"

#include "implements/Hitching.h"
#include "platform/anim/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "tractors/ModelTable.h"

namespace tv {

namespace {
// An unset object or one with no Animator is skipped quietly, so the caller's button swap still
// goes ahead.
void playState(GameObject* o, const char* state) {
    if (!o) return;
    if (auto* a = o->getComponent<Animator>()) a->play(state);
}
bool tagged(const Collider& c, const char* tag) { return c.gameObject().compareTag(tag); }
}  // namespace

void RCUpDown::onpressedup() {
    playState(Hydralics, "Up");
    setShown(Up, false);
    setShown(Down, true);
}

void RCUpDown::onpresseddown() {
    playState(Hydralics, "Down");
    setShown(Up, true);
    setShown(Down, false);
}

void TrollyeUpDown::onpressedup() {
    playState(Trolley, "Up");
    setShown(Up, false);
    setShown(Down, true);
    setShown(BackDoordummy, false);
}

void TrollyeUpDown::onpresseddown() {
    playState(Trolley, "Down");
    setShown(Up, true);
    setShown(Down, false);
    setShown(BackDoordummy, true);
}

// Leaves one linkage of three on show: the rotavator's here, the dummy after Rotavatoroff. The
// cultivator's is hidden by both handlers.
void Rotavatoronoff::Rotavatoron() {
    setShown(Rotavator, true);
    setShown(RotavatoronButton, false);
    setShown(Rotavatoroffbutton, true);
    setShown(CultivatorOff, false);
    setShown(DummyHydrolics, false);
    setShown(RotavatorHydralics, true);
    setShown(CultivatorHydralics, false);
}

void Rotavatoronoff::Rotavatoroff() {
    setShown(Rotavator, false);
    setShown(RotavatoronButton, true);
    setShown(Rotavatoroffbutton, false);
    // Hidden by both handlers, so switching the rotavator off does not bring it back.
    setShown(CultivatorOff, false);
    setShown(DummyHydrolics, true);
    setShown(RotavatorHydralics, false);
    setShown(CultivatorHydralics, false);
}

// Mirrors Rotavatoron with the implements' roles exchanged; a change to one linkage rule belongs
// in both classes.
void CultivatorOnOff::Cultivatoron() {
    setShown(Cultivator, true);
    setShown(CultivatoronButton, false);
    setShown(Cultivatoroffbutton, true);
    setShown(RotavatorOff, false);
    setShown(DummyHydrolics, false);
    setShown(CultivatorHydralics, true);
    setShown(RotavatorHydralics, false);
}

void CultivatorOnOff::Cultivatoroff() {
    setShown(Cultivator, false);
    setShown(CultivatoronButton, true);
    setShown(Cultivatoroffbutton, false);
    setShown(RotavatorOff, false);
    setShown(DummyHydrolics, true);
    setShown(CultivatorHydralics, false);
    setShown(RotavatorHydralics, false);
}

void RotavatorStartStop::RotavatorOnPressed() {
    setShown(RotavatorOn, true);
    setShown(RotavatorOnButton, false);
    setShown(RotavatorOff, false);
    setShown(RotavatorOffButton, true);
}

void RotavatorStartStop::RotavatorOffPressed() {
    setShown(RotavatorOn, false);
    setShown(RotavatorOnButton, true);
    setShown(RotavatorOff, true);
    setShown(RotavatorOffButton, false);
}

// At the default of 10 a full turn takes 36 frames: 100 turns a minute at 60 frames a second, 50
// at 30.
void RotavatorRotation::update() { transform().rotate(Vec3(0, 0, speed)); }

void Rotavaotortriger::onTriggerStay(Collider& other) {
    if (tagged(other, implement::kRotavatorTag)) setShown(Rotavator, true);
}

// One tagged collider leaving hides the object even if another is still inside; that one's next
// stay event shows it again.
void Rotavaotortriger::onTriggerExit(Collider& other) {
    if (tagged(other, implement::kRotavatorTag)) setShown(Rotavator, false);
}

void CultivatorTrigger::onTriggerStay(Collider& other) {
    if (tagged(other, implement::kCultivatorTag)) setShown(Cultivator, true);
}

void CultivatorTrigger::onTriggerExit(Collider& other) {
    if (tagged(other, implement::kCultivatorTag)) setShown(Cultivator, false);
}

}  // namespace tv
