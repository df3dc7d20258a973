#include "implements/FieldGuide.h"

#include "game/RouteArrow.h"
#include "implements/FieldGate.h"
#include "implements/FieldMeter.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Text.h"

namespace tv {

namespace {
bool on(const GameObject* o) { return o && o->activeInHierarchy(); }
}  // namespace

void FieldGuide::start() {
    hint_ = hint ? hint->getComponent<Text>() : nullptr;
    arrow_ = arrow ? arrow->getComponent<RouteArrow>() : nullptr;
    meter_ = meter ? meter->getComponent<FieldMeter>() : nullptr;
    gate_ = gate ? gate->getComponent<FieldGate>() : nullptr;
    shown_ = false;
}

bool FieldGuide::beforeGate() const {
    // The gate's own frame (the approach volume's parent) has the way through it along +z from its
    // line; a tractor already past it (round the fence's end) has no gate to open.
    const Transform& t = gate->transform().parent() ? *gate->transform().parent() : gate->transform();
    return t.inverseTransformPoint(tractor->transform().position()).z < 0.f;
}

FieldGuide::Step FieldGuide::current() const {
    if (on(parkingArea)) return Step::Park;
    const bool hitched = implement && tractor && implement->transform().parent() == &tractor->transform();
    if (!hitched) return Step::Hitch;
    if (on(cageButton)) return Step::Cage;
    if (on(gateButton)) return Step::Gate;
    if (gate_ && !gate_->isOpen() && beforeGate()) return Step::ToGate;
    if (meter_ && meter_->percent() >= workedPercent) return Step::Unload;
    if (on(lowerButton)) return Step::Lower;
    if (on(switchOnButton) || on(startButton)) return Step::SwitchOn;
    return Step::Work;
}

void FieldGuide::show(Step s) {
    step_ = s;
    shown_ = true;
    std::string text;
    GameObject* target = nullptr;
    switch (s) {
        case Step::Hitch:
            text = "Back up to the " + implementName + " until its yellow points meet the hitch";
            target = implement;
            break;
        case Step::Cage:
            text = "Fit cage wheels for the soft field: press CAGE WHEELS";
            break;
        case Step::ToGate:
            text = "Drive to the field gate and stop in front of it";
            target = gate;
            break;
        case Step::Gate:
            text = "Open the gate: press OPEN GATE";
            target = gate;
            break;
        case Step::Lower:
            text = "Lower the " + implementName + ": press LOWER";
            break;
        case Step::SwitchOn:
            text = implementName == "rotavator" ? "Switch it on: PTO ON, then start the ROTOR"
                                                : "Put the tines in: press TINES IN";
            break;
        case Step::Work:
            // The cultivator's fields are stubble, the rotavator's grass: say what the player sees.
            text = implementName == "rotavator" ? "Work the field: drive over every strip of grass"
                                                : "Work the field: drive over every strip of stubble";
            break;
        case Step::Unload:
            text = "Raise the " + implementName + " and bring it to the unloading area";
            target = unloadArea;
            break;
        case Step::Park:
            // The unloading area is on the level's route: from there the route leads to the park.
            text = "Park in the parking area";
            break;
    }
    if (hint_) hint_->setText(text);
    if (arrow_) arrow_->lead = target;
    retarget_ = 0;  // a step without a place of its own looks up the field at once
}

void FieldGuide::update() {
    const Step s = current();
    if (!shown_ || s != step_) show(s);
    // Lowering, switching on and working all happen on the field: the arrow points at the nearest
    // strip still to do, looked up twice a second.
    const bool onField = s == Step::Lower || s == Step::SwitchOn || s == Step::Work;
    if (onField && arrow_ && meter_ && tractor && --retarget_ <= 0) {
        retarget_ = 30;
        if (GameObject* next = meter_->nearestUnworked(tractor->transform().position())) arrow_->lead = next;
    }
}

}  // namespace tv
