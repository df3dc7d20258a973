/*
 * Drives three separate groups: the per-model lamps, the main light sources with their button, and
 * the choice of high or low beam. No handler calls another, so lighting both lamps and sources
 * takes HeadLightsON and HeadlightsMainON. The main switch hides BeemLights without touching the
 * beam objects' own settings, so the last beam choice is still there at the next switch-on.
 */
#include "tractors/HeadLights.h"

namespace tv {

void HeadLights::describe(Describe<HeadLights>& d) {
    FIELD(d, HeadLightsall);
    FIELD(d, HeadLightsHighBeem);
    FIELD(d, HeadLightsLowBeem);
    FIELD(d, MainHeadLightsON);
    FIELD(d, MainHeadLightsOFF);
    FIELD(d, BeemLights);
    FIELD(d, HighBeemON);
    FIELD(d, HighBeemOFF);
    FIELD(d, LowBeemON);
    FIELD(d, LowBeemOFF);
    // Two names per model, dark then lit: the last model, 17, has its lit lamp in slot 2 * 17 + 1
    // = 35.
    d.fieldArray<&HeadLights::lamps>(
        modelFieldNames(&TractorModel::lightsStem, {"HeadLightsOff", "HeadLightsOn"}));
    HANDLER(d, HeadLightsON);
    HANDLER(d, HeadLightsOFF);
    HANDLER(d, HeadlightsMainON);
    HANDLER(d, HeadlightsMainOFF);
    HANDLER(d, HighBeemLightON);
    HANDLER(d, LowBeemLightON);
}

void HeadLights::HeadLightsON() { setPairsLit(lamps, true); }
void HeadLights::HeadLightsOFF() { setPairsLit(lamps, false); }

void HeadLights::HeadlightsMainON() {
    setShown(MainHeadLightsOFF, true);
    setShown(HeadLightsall, true);
    setShown(BeemLights, true);
    setShown(MainHeadLightsON, false);
}

void HeadLights::HeadlightsMainOFF() {
    setShown(MainHeadLightsON, true);
    setShown(MainHeadLightsOFF, false);
    setShown(HeadLightsall, false);
    setShown(BeemLights, false);
}

// Sets all six beam objects, so the result is the same from any earlier state.
void HeadLights::HighBeemLightON() {
    setShown(HeadLightsHighBeem, true);
    setShown(HighBeemOFF, true);
    setShown(LowBeemON, true);
    setShown(HeadLightsLowBeem, false);
    setShown(HighBeemON, false);
    setShown(LowBeemOFF, false);
}

void HeadLights::LowBeemLightON() {
    setShown(HeadLightsLowBeem, true);
    setShown(HighBeemON, true);
    setShown(LowBeemOFF, true);
    setShown(HeadLightsHighBeem, false);
    setShown(HighBeemOFF, false);
    setShown(LowBeemON, false);
}

}  // namespace tv
