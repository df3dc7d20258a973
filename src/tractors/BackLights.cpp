/*
 * Switches the shared rear light, its two button faces and the rear lamps of all models together,
 * so a model shown later already matches the current state.
 */
#include "tractors/BackLights.h"

namespace tv {

void BackLights::describe(Describe<BackLights>& d) {
    FIELD(d, BackLight);
    FIELD(d, BackLightONbutton);
    FIELD(d, BackLightOFFbutton);
    // Off must come before On, because pairOff reads the even slots and pairOn the odd ones.
    d.fieldArray<&BackLights::lamps>(modelFieldNames(&TractorModel::lightsStem, {"BackLightsOff", "BackLightsOn"}));
    HANDLER(d, BackLightsON);
    HANDLER(d, BackLightsOFF);
}

void BackLights::BackLightsON() {
    setShown(BackLight, true);
    setShown(BackLightOFFbutton, true);
    setShown(BackLightONbutton, false);
    setPairsLit(lamps, true);
}

void BackLights::BackLightsOFF() {
    setShown(BackLightONbutton, true);
    setShown(BackLight, false);
    setShown(BackLightOFFbutton, false);
    setPairsLit(lamps, false);
}

}  // namespace tv
