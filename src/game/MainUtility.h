#pragma once
#include <string>

#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;
class Input;
class KeyValueStore;

// Seeds the store on first run, fixes the screen on wake, watches the developer keys, and offers
// generic menu handlers (show, hide, toggle, load by name, open a link, quit).
class MainUtility : public Behaviour {
public:
    static constexpr int kStartingScore = 1400;
    int startingScore = kStartingScore;
    int xResolution = 1280;
    int yResolution = 720;

    static void describe(auto& d) {
        FIELD(d, startingScore);
        FIELD(d, xResolution);
        FIELD(d, yResolution);
        HANDLER(d, Exit);
        HANDLER(d, SetTrue);
        HANDLER(d, SetFalse);
        HANDLER(d, ToggleObject);
        HANDLER(d, LoadLevel);
        HANDLER(d, OpenURL);
    }

    void awake() override;
    void update() override;

    void Exit();
    void SetTrue(GameObject* target);
    void SetFalse(GameObject* target);
    void ToggleObject(GameObject* target);
    void LoadLevel(std::string name);
    void OpenURL(std::string val);

    // Writes the first-run defaults and the balance unless the store says it has them already.
    // The game's start-up calls it too, so a start straight into a level gets them as home does.
    static void seedFirstRunIfNeeded(KeyValueStore& kv, int startingScore = kStartingScore);

    // The developer keys' coin grant.
    static constexpr int kDeveloperCoins = 14000;
    // Every wake forces this aspect, whatever the screen's own.
    static constexpr float kAspect = 16.0f / 9.0f;

private:
    Input* input_ = nullptr;
};

}  // namespace tv
