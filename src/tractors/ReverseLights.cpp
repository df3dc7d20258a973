/*
 * Switches the reversing lamps of all the models together: both handlers pass the same off/on
 * pairs to setPairsLit, whichever tractor is shown.
 */
#include "tractors/ReverseLights.h"

namespace tv {

void ReverseLights::describe(Describe<ReverseLights>& d) {
    d.fieldArray<&ReverseLights::lamps>(
        modelFieldNames(&TractorModel::lightsStem, {"ReverseLightsOff", "ReverseLightsOn"}));
    HANDLER(d, ReverseLightsON);
    HANDLER(d, ReverseLightsOFF);
}

void ReverseLights::ReverseLightsON() { setPairsLit(lamps, true); }
void ReverseLights::ReverseLightsOFF() { setPairsLit(lamps, false); }

}  // namespace tv
