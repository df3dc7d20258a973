/*
 * Writes a finished level's tick and best time to the store, and reads them back to fill the level
 * list. The two sides share nothing but the stored keys, indexed by build index.
 */
#include "game/LevelRecord.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "game/StorageKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace tv {

void LevelRecord::lateUpdate() {
    if (recorded_) return;
    if (startedAt_ < 0 && drivePanel && drivePanel->activeInHierarchy()) startedAt_ = time().time;
    if (!missionComplete || !missionComplete->activeInHierarchy()) return;
    // Set before the store is looked at, so a finish is handled once even when nothing can be
    // written.
    recorded_ = true;
    KeyValueStore* kv = GameStore::of(engine());
    const int level = scene().buildIndex();
    if (!kv || level < 0) return;
    GameStore store(*kv);
    store.setOn(StoreKey::LevelDone, true, level);
    // If the drive panel was never seen active, the level keeps its tick but gets no time.
    if (startedAt_ < 0) return;
    const float took = float(time().time - startedAt_);
    const float best = store.getFloat(StoreKey::BestTime, level);
    // Zero or less means no best yet; after that only a shorter time replaces it, so 65.2 beats 70
    // and an equal time writes nothing.
    if (best <= 0 || took < best) store.setFloat(StoreKey::BestTime, took, level);
}

std::string LevelProgress::timeText(float seconds) {
    // Written as a negation so that NaN is turned away too.
    if (!(seconds > 0)) return {};
    // Cut, not rounded, as the garage's task list shows its times: 118.7 s is 1:58 in both.
    const double cut = std::floor(double(seconds));
    if (cut > double(INT_MAX)) return {};
    const int whole = int(cut);
    char text[24];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

void LevelProgress::start() {
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv) return;
    GameStore store(*kv);
    for (size_t i = 0; i < levels.size(); ++i) {
        const bool done = store.isOn(StoreKey::LevelDone, levels[i]);
        if (i < ticks.size() && ticks[i]) ticks[i]->setActive(done);
        if (i < bestTimes.size() && bestTimes[i]) {
            const std::string t = timeText(store.getFloat(StoreKey::BestTime, levels[i]));
            bestTimes[i]->setText(t.empty() ? "" : "best " + t);
        }
    }
}

}  // namespace tv
