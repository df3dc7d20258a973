#include "implements/FieldGuide.h"

#include "game/ArrowLookAtTwo.h"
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
    arrow_ = arrow ? arrow->getComponent<ArrowLookAtTwo>() : nullptr;
    meter_ = meter ? meter->getComponent<FieldMeter>() : nullptr;
    shown_ = false;
}

FieldGuide::Step FieldGuide::current() const {
    if (on(parkingArea)) return Step::Park;
    const bool hitched = implement && tractor && implement->transform().parent() == &tractor->transform();
    if (!hitched) return Step::Hitch;
    if (on(gateButton)) return Step::Gate;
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
        case Step::Gate:
            text = "Open the gate: press OPEN GATE";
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
            text = "Park in the parking area";
            target = parkingArea;
            break;
    }
    if (hint_) hint_->setText(text);
    if (arrow_ && target) arrow_->target = target;
}

void FieldGuide::update() {
    const Step s = current();
    if (!shown_ || s != step_) show(s);
    // While working, the arrow points at the nearest strip still to do, looked up twice a second.
    if (s == Step::Work && arrow_ && meter_ && tractor && --retarget_ <= 0) {
        retarget_ = 30;
        if (GameObject* next = meter_->nearestUnworked(tractor->transform().position())) arrow_->target = next;
    }
}

}  // namespace tv
