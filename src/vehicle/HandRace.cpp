/*
 * Drives both rear wheels from the throttle axis and, independently, shows one of two
 * hand-throttle buttons. update touches only the wheels and the handlers only the buttons, so a
 * swap does not alter the torque.
 */
#include "vehicle/HandRace.h"

#include "platform/input/Input.h"
#include "tractors/ModelTable.h"
#include "vehicle/WheelSpeed.h"

namespace tv {

void HandRace::describe(Describe<HandRace>& d) {
    FIELD(d, BLWC).required();
    FIELD(d, BRWC).required();
    FIELD(d, HandRaceForward);
    FIELD(d, HandRaceReverse);
    FIELD(d, currentSpeed);
    FIELD(d, maxSpeed);
    FIELD(d, speed);
    HANDLER(d, racepressed);
    HANDLER(d, revesepressed);
    HANDLER(d, GareBoxForwardpressed);
    HANDLER(d, GareBoxrevesepressed);
    HANDLER(d, HandRacepressed);
}

void HandRace::start() {
    vertical_ = Input::of(engine()).virtualAxis("Vertical");
}

void HandRace::update() {
    if (!BLWC || !BRWC) return;
    float a = vertical_->value();
    float v = wheelSpeedKmh(*BLWC);
    currentSpeed = v;
    // At or above the cap nothing is written, so the wheels keep their last torque, and a change
    // of the axis reaches them only once v is below maxSpeed again.
    if (v < maxSpeed) {
        BLWC->motorTorque = a * speed;
        BRWC->motorTorque = a * speed;
    }
}

void HandRace::racepressed() {
    setShown(HandRaceForward, true);
    setShown(HandRaceReverse, false);
}

void HandRace::revesepressed() {
    setShown(HandRaceForward, false);
    setShown(HandRaceReverse, true);
}

// The lever handlers show the opposite button to the race handlers: forward here leaves
// HandRaceReverse visible, matching GareBox::onGareForwardPressed.
void HandRace::GareBoxForwardpressed() {
    setShown(HandRaceForward, false);
    setShown(HandRaceReverse, true);
}

void HandRace::GareBoxrevesepressed() {
    setShown(HandRaceForward, true);
    setShown(HandRaceReverse, false);
}

// The button is bound in the scene; the throttle itself comes from the axis it feeds.
void HandRace::HandRacepressed() {}

}  // namespace tv
