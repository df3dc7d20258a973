#pragma once
#include <memory>
#include <string>

#include "platform/ads/Ads.h"

namespace tv {

class Engine;

// The one advert a behaviour holds: loaded at start, shown on a press if it has come by then.
// No retry after a failed load, and no new load after a show; the next scene starts afresh.
class InterstitialSlot {
public:
    // Initialises the SDK (its completion does nothing) and asks for an advert.
    void begin(Engine& engine, const std::string& adUnitId);
    // Drops any held advert and loads a fresh one for the unit.
    void request(Engine& engine, const std::string& adUnitId);
    // Shows the held advert when it can be shown; otherwise nothing.
    void showIfReady();

    const std::shared_ptr<InterstitialAd>& held() const { return ad_; }

private:
    std::shared_ptr<InterstitialAd> ad_;
    // Dropped with the behaviour, so a load that lands after its scene is gone calls nobody.
    AdLoad load_;
};

}  // namespace tv
