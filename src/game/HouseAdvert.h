#pragma once
// The game's own advert, shown on the stand-in advert cover: sky over a ploughed field, a tractor
// on it, and the game's name.
#include "platform/ads/Ads.h"

namespace tv {

class Engine;

void drawHouseAdvert(Painter2D& painter, const AdCardFrame& frame);
// Puts it on the card of every advert the engine shows.
void installHouseAdvert(Engine& engine);

}  // namespace tv
