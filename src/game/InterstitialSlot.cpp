#include "game/InterstitialSlot.h"

#include "platform/core/Engine.h"

namespace tv {

void InterstitialSlot::begin(Engine& engine, const std::string& adUnitId) {
    AdService::of(engine).initialize([] {});
    request(engine, adUnitId);
}

void InterstitialSlot::request(Engine& engine, const std::string& adUnitId) {
    if (ad_) {
        ad_->destroy();
        ad_.reset();
    }
    AdService& service = AdService::of(engine);
    AdRequest req = service.makeRequest();
    load_ = service.loadInterstitial(adUnitId, req, [this](std::shared_ptr<InterstitialAd> ad, const AdError* error) {
        ad_ = (ad && !error) ? std::move(ad) : nullptr;
    });
}

void InterstitialSlot::showIfReady() {
    // A showing advert belongs to the service; the slot is not destroyed with its scene, so an
    // end-panel advert shown just before the next scene loads stays up.
    if (ad_ && ad_->canShow()) ad_->show();
}

}  // namespace tv
