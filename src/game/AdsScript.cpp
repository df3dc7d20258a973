#include "game/AdsScript.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace tv {

namespace {
bool knownLevel(int k) {
    if (k >= 0 && k < kLevelCount) return true;
    logError("AdsScript: no level " + std::to_string(k));
    return false;
}
}  // namespace

void AdsScript::Home() { engine().loadScene(kHomeScene); }

void AdsScript::retryLevel(int k) {
    if (knownLevel(k)) engine().loadScene(levelScene(k).buildIndex);
}

void AdsScript::nextLevel(int k) {
    if (knownLevel(k)) engine().loadScene(levelScene(k).next);
}

}  // namespace tv
