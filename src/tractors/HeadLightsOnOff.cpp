/*
 * Flips four objects between two fixed states. Each handler sets all four, so repeating a press
 * changes nothing, and the button face left showing is the one for the opposite action.
 */
#include "tractors/HeadLightsOnOff.h"

#include "tractors/ModelTable.h"

namespace tv {

void HeadLightsOnOff::describe(Describe<HeadLightsOnOff>& d) {
    FIELD(d, LightsOn);
    FIELD(d, Lightsoff);
    FIELD(d, LightsOnButton);
    FIELD(d, LightsoffButton);
    HANDLER(d, HeadlightsOn);
    HANDLER(d, HeadlightsOff);
}

void HeadLightsOnOff::HeadlightsOn() {
    setShown(LightsOn, true);
    setShown(LightsoffButton, true);
    setShown(Lightsoff, false);
    setShown(LightsOnButton, false);
}

void HeadLightsOnOff::HeadlightsOff() {
    setShown(Lightsoff, true);
    setShown(LightsOnButton, true);
    setShown(LightsOn, false);
    setShown(LightsoffButton, false);
}

}  // namespace tv
