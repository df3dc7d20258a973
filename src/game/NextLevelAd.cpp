/*
 * Hands every call on to slot_, the one place an advert is held.
 */
#include "game/NextLevelAd.h"

namespace tv {

void NextLevelAd::start() { slot_.begin(engine(), adUnitId); }

void NextLevelAd::RequestInterstitial() { slot_.request(engine(), adUnitId); }

void NextLevelAd::showad() { slot_.showIfReady(); }

}  // namespace tv
