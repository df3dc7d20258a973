/*
 * Hands the handlers' advert work to one slot; a press swaps the panels before asking that slot to
 * show.
 */
#include "game/StartButton.h"

#include "platform/core/GameObject.h"

namespace tv {

void StartButton::start() { slot_.begin(engine(), adUnitId); }

void StartButton::RequestInterstitial() { slot_.request(engine(), adUnitId); }

void StartButton::startpressed() {
    if (DriveCanvas) DriveCanvas->setActive(true);
    if (SelectionCanvas) SelectionCanvas->setActive(false);
    slot_.showIfReady();
}

}  // namespace tv
