/*
 * Turns brake presses into brake torque on the two rear wheels and switches the lamps with them.
 * Nothing here runs per frame: a torque set by one handler stays until another handler replaces
 * it.
 */
#include "vehicle/Brakes.h"

#include "platform/physics/WheelCollider.h"

namespace tv {

void Brakes::describe(Describe<Brakes>& d) {
    FIELD(d, BLWC);
    FIELD(d, BRWC);
    d.fieldArray<&Brakes::lamps>(modelFieldNames(&TractorModel::brakeLightStem, {"LightsOff", "LightsOn"}));
    FIELD(d, brake);
    HANDLER(d, onpressed);
    HANDLER(d, notpressed);
    HANDLER(d, Leftbrake);
    HANDLER(d, Rightbrake);
}

// A wheel the scene left unset is skipped; the lamps still show the driver's press.
void Brakes::setBrake(WheelCollider* wheel, float torque) {
    if (wheel) wheel->brakeTorque = torque;
}

void Brakes::onpressed() {
    setBrake(BLWC, brake);
    setBrake(BRWC, brake);
    setPairsLit(lamps, true);
}

// Clears both wheels, so it also ends a single-sided brake.
void Brakes::notpressed() {
    setBrake(BLWC, 0);
    setBrake(BRWC, 0);
    setPairsLit(lamps, false);
}

// Leaves BRWC as it was, so Leftbrake followed by Rightbrake holds both wheels.
void Brakes::Leftbrake() {
    setBrake(BLWC, brake);
    setPairsLit(lamps, true);
}

void Brakes::Rightbrake() {
    setBrake(BRWC, brake);
    setPairsLit(lamps, true);
}

}  // namespace tv
