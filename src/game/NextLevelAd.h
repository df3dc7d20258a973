#pragma once
#include <string>

#include "game/AdIds.h"
#include "game/InterstitialSlot.h"
#include "platform/core/Behaviour.h"

namespace tv {

// On an end-panel button beside its scene-loading handler: shows the end-of-level advert if one
// has loaded.
class NextLevelAd : public Behaviour {
public:
    const std::string adUnitId = ads::kEndOfLevelUnitId;
    const std::string appId = ads::kAppId;  // passed in no call

    static void describe(auto& d) {
        HANDLER(d, showad);
        HANDLER(d, RequestInterstitial);
    }

    void start() override;
    void showad();
    void RequestInterstitial();

    const std::shared_ptr<InterstitialAd>& interstitialAd() const { return slot_.held(); }

private:
    InterstitialSlot slot_;
};

}  // namespace tv
