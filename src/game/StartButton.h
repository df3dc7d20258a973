#pragma once
#include <string>

#include "game/AdIds.h"
#include "game/InterstitialSlot.h"
#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// The start button of the tractor-selection panel: swaps in the drive panel, and shows an advert
// if one has loaded by then.
class StartButton : public Behaviour {
public:
    const std::string adUnitId = ads::kStartUnitId;
    const std::string appId = ads::kAppId;  // passed in no call
    Ref<GameObject> DriveCanvas;
    Ref<GameObject> SelectionCanvas;

    static void describe(auto& d) {
        FIELD(d, DriveCanvas);
        FIELD(d, SelectionCanvas);
        HANDLER(d, startpressed);
        HANDLER(d, RequestInterstitial);
    }

    void start() override;
    void startpressed();
    void RequestInterstitial();

    const std::shared_ptr<InterstitialAd>& interstitialAd() const { return slot_.held(); }

private:
    InterstitialSlot slot_;
};

}  // namespace tv
