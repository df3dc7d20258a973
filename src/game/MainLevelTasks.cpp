/*
 * Runs one task from scene start to end panel. The stored level picks the task and the clock
 * starts; update then polls the two end panels each frame, and a completed mission goes on to
 * store the time, pay the coins and fill the texts. over_ closes the run at the first end seen, so
 * the reward is paid at most once per run.
 */
#include "game/MainLevelTasks.h"

#include <climits>
#include <cmath>

#include "game/LevelSelect.h"
#include "game/StorageKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/storage/KeyValueStore.h"

namespace tv {

namespace {

void setText(Text* t, std::string s) {
    if (t) t->setText(std::move(s));
}

// Fractions are cut and minutes run on past 59: 125.25 gives "02:05".
std::string clock(double seconds) {
    const int whole = int(seconds);
    const int m = whole / 60, s = whole % 60;
    return (m < 10 ? "0" : "") + std::to_string(m) + ":" + (s < 10 ? "0" : "") + std::to_string(s);
}

}  // namespace

void MainLevelTasks::start() {
    KeyValueStore* kv = GameStore::of(engine());
    const int stored = kv ? GameStore(*kv).getInt(StoreKey::LevelID) : 0;
    task_ = stored;
    if (stored < 0 || size_t(stored) >= tasks.size()) {
        logWarning("MainLevelTasks: level " + std::to_string(stored) + " has no task of " +
                   std::to_string(tasks.size()) + ", task 0 instead");
        // task_ is also the index the best time is stored under, so a fallback run counts for
        // level 0.
        task_ = 0;
    }
    for (size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i]) tasks[i]->setActive(int(i) == task_);
    // The guide arrow rides on the tractor, which may have come from the garage at wake.
    if (!arrow)
        if (GameObject* tractor = scene().findWithTag("Player")) arrow = tractor->getComponentInChildren<ArrowLookAtTwo>();
    // Each list is checked on its own, since any may be shorter than tasks.
    if (arrow && size_t(task_) < goals.size()) arrow->target = goals[size_t(task_)];
    if (size_t(task_) < titles.size()) setText(taskText, titles[size_t(task_)]);
    if (size_t(task_) < briefs.size()) setText(briefText, briefs[size_t(task_)]);
    started_ = time().time;
}

void MainLevelTasks::update() {
    if (over_) return;
    // Tested before the completion panel, so a crash wins when both are up in the same frame.
    if (gameover && gameover->activeSelf()) {
        // A crash ends the run: no time and no reward, whatever shows later.
        over_ = true;
        return;
    }
    if (missioncomplete && missioncomplete->activeSelf()) finish();
}

bool MainLevelTasks::recordBest(GameStore& store, int level, double seconds) {
    // The two stored parts are joined to compare: 1 and 5.5 make 65.5, and a run of exactly 65.5
    // is no new best. A sum of 0 means none stored.
    const double best = double(store.getFloat(StoreKey::Minutes, level)) * 60.0 + store.getFloat(StoreKey::Seconds, level);
    if (best > 0 && seconds >= best) return false;
    const double minutes = std::floor(seconds / 60.0);
    store.setFloat(StoreKey::Minutes, float(minutes), level);
    store.setFloat(StoreKey::Seconds, float(seconds - minutes * 60.0), level);
    return true;
}

void MainLevelTasks::finish() {
    over_ = true;
    // In whole hundredths, so the panel and the stored best (floats) show the same second.
    const double took = std::round((time().time - started_) * 100.0) / 100.0;
    KeyValueStore* kv = GameStore::of(engine());
    if (!kv) return;
    GameStore store(*kv);
    // Must come before bestText is filled below, which reads the store again and so shows the best
    // including this run.
    const bool best = recordBest(store, task_, took);
    const int reward = size_t(task_) < rewards.size() ? std::max(0, rewards[size_t(task_)]) : 0;
    const int coins = store.getInt(StoreKey::Coins);
    // The limit is tested by subtraction because coins + reward could itself overflow; the reward
    // is already clamped to zero or more, so the subtraction cannot.
    const int balance = coins > INT_MAX - reward ? INT_MAX : coins + reward;
    store.setInt(StoreKey::Coins, balance);
    setText(resultText, (best ? "New best! Time " : "Time ") + clock(took) + "   +" + std::to_string(reward) +
                            " coins (" + std::to_string(balance) + ")");
    const std::string title = size_t(task_) < titles.size() ? titles[size_t(task_)] + "   " : std::string();
    setText(bestText, title + LevelSelect::bestTimeText(store.getFloat(StoreKey::Minutes, task_),
                                                        store.getFloat(StoreKey::Seconds, task_)));
}

}  // namespace tv
