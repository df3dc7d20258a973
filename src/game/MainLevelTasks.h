#pragma once
#include <string>
#include <vector>

#include "game/ArrowLookAtTwo.h"
#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

namespace tv {

class GameObject;
class GameStore;

// The open farm map's tasks: the level chosen on the level list ("LevelID") shows one task (its
// goal, guide arrows and any trolley) and hides the rest. Finishing it stores the time when it
// beats the level's best and pays the task's reward, both shown on the end panel.
class MainLevelTasks : public Behaviour {
public:
    std::vector<Ref<GameObject>> tasks;  // by level index
    std::vector<Ref<GameObject>> goals;  // each task's goal area, for the tractor's guide arrow
    std::vector<int> rewards;        // coins for finishing each task
    std::vector<std::string> titles;
    std::vector<std::string> briefs;  // what to do, one line under the title while driving
    Ref<ArrowLookAtTwo> arrow;  // empty: the one on the tractor tagged "Player"
    Ref<GameObject> missioncomplete;
    Ref<GameObject> gameover;
    Ref<Text> taskText;    // the task's title while driving
    Ref<Text> briefText;   // and its brief
    Ref<Text> resultText;  // end panel: this run's time and the coins it earned
    Ref<Text> bestText;    // end panel: the level's best time after this run

    static void describe(auto& d) {
        FIELD(d, tasks);
        FIELD(d, goals);
        FIELD(d, rewards);
        FIELD(d, titles);
        FIELD(d, briefs);
        FIELD(d, arrow);
        FIELD(d, missioncomplete);
        FIELD(d, gameover);
        FIELD(d, taskText);
        FIELD(d, briefText);
        FIELD(d, resultText);
        FIELD(d, bestText);
    }

    void start() override;
    void update() override;

    int task() const { return task_; }

    // Stores `seconds` as the level's best ("Minutes" whole, "Seconds" the rest) when it is
    // faster than the stored one or none is stored; true when it did.
    static bool recordBest(GameStore& store, int level, double seconds);

private:
    void finish();

    int task_ = 0;
    double started_ = 0;
    bool over_ = false;
};

}  // namespace tv
