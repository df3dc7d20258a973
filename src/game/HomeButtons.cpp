/*
 * Each handler asks the engine for a scene, quits, or passes an address to openAddress. The store
 * links are assembled through storePage at the press, so they use whatever the setting fields hold
 * at that moment.
 */
#include "game/HomeButtons.h"

#include "game/GameApp.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace tv {

void HomeButtons::Homepressed() { engine().loadScene(kHomeScene); }

void HomeButtons::Levelspressed() { engine().loadScene(kLevelListScene); }

void HomeButtons::Quitpressed() { quitGame(engine()); }

// The range check comes before levelScene(k) is asked, so k equal to kLevelCount is logged and
// loads nothing.
void HomeButtons::loadLevelButton(int k) {
    if (k < 0 || k >= kLevelCount) {
        logError("HomeButtons: no level " + std::to_string(k));
        return;
    }
    engine().loadScene(levelScene(k).buildIndex);
}

std::string HomeButtons::storePage(const char* pathAndQuery) const {
    std::string base = storeUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + pathAndQuery;
}

std::string HomeButtons::rateUsAddress() const {
    return storePage("/store/apps/details?id=com.QuilmarshGames.Tillverra");
}

std::string HomeButtons::farmingGameAddress() const {
    return storePage("/store/apps/details?id=") + farmingGameId + "&hl=en_IN&gl=US";
}

std::string HomeButtons::truckGameAddress() const {
    return storePage("/store/apps/details?id=com.Quilmarsh.Haulbrook&hl=en");
}

// developerId is inserted without any encoding, so it must already be fit for a query.
std::string HomeButtons::allGamesAddress() const { return storePage("/store/apps/dev?id=") + developerId + "&hl=en"; }

void HomeButtons::Privacypolicypressed() { open(privacyPolicyUrl); }
void HomeButtons::RateUspressed() { open(rateUsAddress()); }
void HomeButtons::Crofterra() { open(farmingGameAddress()); }
void HomeButtons::TruckGame() { open(truckGameAddress()); }
void HomeButtons::AllGames() { open(allGamesAddress()); }
void HomeButtons::MyYTChannel() { open(channelUrl); }

void HomeButtons::open(const std::string& address) { openAddress(engine(), address); }

}  // namespace tv
