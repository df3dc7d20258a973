#include "game/MainUtility.h"

#include <climits>

#include "game/GameApp.h"
#include "game/StorageKeys.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/storage/KeyValueStore.h"

namespace tv {

namespace {

struct Seed {
    StoreKey key;
    int index;
    float value;
};

// The first-run defaults in the order they are written; then the balance, from the field, and the
// "FirstRun" flag last, so a run cut short while seeding seeds again instead of keeping half a store.
constexpr Seed kFirstRunSeeds[] = {
    {StoreKey::Level, 0, kFlagOn}, {StoreKey::AmbientSound, -1, kFlagOn},
    {StoreKey::Sea, -1, kFlagOn},        {StoreKey::Truck, 0, kFlagOn}, {StoreKey::AmplifyColor, -1, kFlagOn},
    {StoreKey::ViewDistance, -1, 430.0f},
};

}  // namespace

void MainUtility::awake() {
    input_ = &Input::of(engine());
    if (Application* app = engine().service<Application>()) {
        app->setResolution(xResolution, yResolution, true);
        // A scene without a main camera yet gets the aspect on its first camera; the first-run
        // defaults below do not wait for it.
        app->setMainCameraAspect(kAspect);
    } else {
        logWarning("MainUtility: no application, screen resolution and camera aspect left as they are");
    }
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv) {
        logWarning("MainUtility: no store in this run, first-run defaults not checked");
        return;
    }
    seedFirstRunIfNeeded(*kv, startingScore);
}

void MainUtility::seedFirstRunIfNeeded(KeyValueStore& kv, int startingScore) {
    GameStore store(kv);
    if (store.getInt(StoreKey::FirstRun) == kFlagOn) return;
    for (const Seed& s : kFirstRunSeeds) {
        if (storeKeyInfo(s.key).type == StoreType::Float) store.setFloat(s.key, s.value, s.index);
        else store.setInt(s.key, int(s.value), s.index);
    }
    store.setInt(StoreKey::Coins, startingScore);
    store.setInt(StoreKey::FirstRun, kFlagOn);
}

void MainUtility::update() {
    // A stray key on a player's keyboard must not wipe progress or grant coins.
    if (!engine().isDevelopmentBuild() || !input_) return;
    const bool wipe = input_->getKeyDown(Key::H);
    const bool grant = input_->getKeyDown(Key::E);
    if (!wipe && !grant) return;
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv) return;
    GameStore store(*kv);
    if (wipe) {
        store.deleteAll();
        logInfo("developer key H: every stored key deleted");
    }
    if (grant) {
        // Saturates instead of wrapping to a negative balance after many presses.
        const int coins = store.getInt(StoreKey::Coins);
        store.setInt(StoreKey::Coins, coins > INT_MAX - kDeveloperCoins ? INT_MAX : coins + kDeveloperCoins);
    }
}

void MainUtility::Exit() { quitGame(engine()); }

void MainUtility::SetTrue(GameObject* target) {
    if (target) target->setActive(true);
}

void MainUtility::SetFalse(GameObject* target) {
    if (target) target->setActive(false);
}

void MainUtility::ToggleObject(GameObject* target) {
    // The object's own flag, not its visibility: under a hidden parent a set flag is cleared.
    if (target) target->setActive(!target->activeSelf());
}

void MainUtility::LoadLevel(std::string name) { engine().loadScene(name); }

void MainUtility::OpenURL(std::string val) { openAddress(engine(), val); }

}  // namespace tv
