/*
 * Provides an empty registration hook that leaves the registry it receives unchanged.
 */
#include "platform/ads/RegisterAds.h"

namespace tv {

void registerAdsTypes(TypeRegistry&) {}

}  // namespace tv
