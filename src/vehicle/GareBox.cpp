/*
 * Swaps two sets of three objects, hiding one and showing the other. No direction is stored;
 * visibility is the only state here, so repeating a press changes nothing more.
 */
#include "vehicle/GareBox.h"

#include "tractors/ModelTable.h"

namespace tv {

void GareBox::describe(Describe<GareBox>& d) {
    FIELD(d, GareForward);
    FIELD(d, GareReverse);
    FIELD(d, Forward);
    FIELD(d, Reverse);
    FIELD(d, HandRaceFarward);
    FIELD(d, HandRaceReverce);
    HANDLER(d, onGareForwardPressed);
    HANDLER(d, onGareReversePressed);
}

// The pressed face hides itself: afterwards GareReverse, Reverse and HandRaceReverce are the ones
// showing.
void GareBox::onGareForwardPressed() {
    setShown(GareForward, false);
    setShown(Forward, false);
    setShown(GareReverse, true);
    setShown(Reverse, true);
    setShown(HandRaceFarward, false);
    setShown(HandRaceReverce, true);
}

void GareBox::onGareReversePressed() {
    setShown(GareForward, true);
    setShown(Forward, true);
    setShown(GareReverse, false);
    setShown(Reverse, false);
    setShown(HandRaceFarward, true);
    setShown(HandRaceReverce, false);
}

}  // namespace tv
