#pragma once
#include <string>
#include <vector>

#include "game/GameScenes.h"
#include "platform/core/Behaviour.h"

namespace tv {

// The home menu's and level list's buttons: scenes by build index, quitting and the web links.
// Nothing here reads the store or checks a lock.
class HomeButtons : public Behaviour {
public:
    // Link settings. The store links' paths and queries are fixed; only the base and ids vary.
    std::string privacyPolicyUrl = "https://quilmarsh.example/privacy-policy";
    std::string storeUrl = "https://play.google.com";
    std::string farmingGameId = "com.QuilmarshGames.Crofterra";
    std::string developerId = "Quilmarsh+Games";
    std::string channelUrl = "https://quilmarsh.example/videos";

    static void describe(auto& d) {
        FIELD(d, privacyPolicyUrl);
        FIELD(d, storeUrl);
        FIELD(d, farmingGameId);
        FIELD(d, developerId);
        FIELD(d, channelUrl);
        HANDLER(d, Homepressed);
        HANDLER(d, Levelspressed);
        HANDLER(d, Quitpressed);
        HANDLER(d, Privacypolicypressed);
        HANDLER(d, RateUspressed);
        HANDLER(d, Crofterra);
        HANDLER(d, TruckGame);
        HANDLER(d, AllGames);
        HANDLER(d, MyYTChannel);
        std::vector<std::string> names;
        for (int k = 0; k < kLevelCount; ++k) names.emplace_back(levelScene(k).homeButton);
        d.template handlerArray<&HomeButtons::loadLevelButton>(names);
    }

    void Homepressed();
    void Levelspressed();
    void Quitpressed();
    void Privacypolicypressed();
    void RateUspressed();
    void Crofterra();
    void TruckGame();
    void AllGames();
    void MyYTChannel();
    // LevelOne ... TrollyLevelTen: level k of the scene table (0 = build index 2).
    void loadLevelButton(int k);

    // The addresses the link handlers open.
    std::string rateUsAddress() const;
    std::string farmingGameAddress() const;
    std::string truckGameAddress() const;
    std::string allGamesAddress() const;

private:
    std::string storePage(const char* pathAndQuery) const;
    void open(const std::string& address);
};

}  // namespace tv
