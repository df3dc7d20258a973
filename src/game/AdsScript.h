#pragma once
#include <string>
#include <vector>

#include "game/GameScenes.h"
#include "platform/core/Behaviour.h"

namespace tv {

// The end panels' buttons: home, and per level (letters A-T) retry and next level.
class AdsScript : public Behaviour {
public:
    static void describe(auto& d) {
        HANDLER(d, Home);
        std::vector<std::string> retry, next;
        for (int k = 0; k < kLevelCount; ++k) {
            retry.push_back(std::string("RetryGame") + levelScene(k).letter);
            next.push_back(std::string("NextLevel") + levelScene(k).letter);
        }
        d.template handlerArray<&AdsScript::retryLevel>(retry);
        d.template handlerArray<&AdsScript::nextLevel>(next);
    }

    void Home();
    // RetryGameA ... RetryGameT: reload level k.
    void retryLevel(int k);
    // NextLevelA ... NextLevelT: load the scene after level k in the next-level chain.
    void nextLevel(int k);
};

}  // namespace tv
