#include "implements/FieldGuide.h"

#include <algorithm>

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
    size_t longest = 0;
    for (int i = 0; i < kSteps; ++i) {
        hints_[size_t(i)] = hintFor(Step(i));
        longest = std::max(longest, hints_[size_t(i)].size());
    }
    if (hint_) hint_->reserve(longest);
    // The meter appears only at the hitch: what it needs is found now, at the level's start.
    if (meter_) meter_->collect();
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

std::string FieldGuide::hintFor(Step s) const {
    switch (s) {
        case Step::Hitch: return "Back up to the " + implementName + " until its yellow points meet the hitch";
        case Step::Cage: return "Fit cage wheels for the soft field: press CAGE WHEELS";
        case Step::ToGate: return "Drive to the field gate and stop in front of it";
        case Step::Gate: return "Open the gate: press OPEN GATE";
        case Step::Lower: return "Lower the " + implementName + ": press LOWER";
        case Step::SwitchOn:
            return implementName == "rotavator" ? "Switch it on: PTO ON, then start the ROTOR"
                                                : "Put the tines in: press TINES IN";
        case Step::Work:
            // The cultivator's fields are stubble, the rotavator's grass: say what the player sees.
            return implementName == "rotavator" ? "Work the field: drive over every strip of grass"
                                                : "Work the field: drive over every strip of stubble";
        case Step::Unload: return "Raise the " + implementName + " and bring it to the unloading area";
        // The unloading area is on the level's route: from there the route leads to the park.
        case Step::Park: return "Park in the parking area";
    }
    return {};
}

void FieldGuide::show(Step s) {
    step_ = s;
    shown_ = true;
    GameObject* target = nullptr;
    switch (s) {
        case Step::Hitch: target = implement; break;
        case Step::ToGate:
        case Step::Gate: target = gate; break;
        case Step::Unload: target = unloadArea; break;
        default: break;
    }
    if (hint_) hint_->setText(hints_[size_t(s)]);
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
