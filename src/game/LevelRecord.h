#pragma once
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/ui/Text.h"

namespace tv {

class GameObject;

// A level's own record of progress, for the level list: once the mission-complete panel shows, the
// level is ticked and its driving time (from START, pauses not counted) kept if it is the best.
// Keys of our own ("LevelDone", "BestTime" + build index); the career list keeps its own.
class LevelRecord : public Behaviour {
public:
    Ref<GameObject> drivePanel;
    Ref<GameObject> missionComplete;

    static void describe(auto& d) {
        FIELD(d, drivePanel);
        FIELD(d, missionComplete);
    }

    // Late, so a panel shown by a routine this frame is recorded in the same frame.
    void lateUpdate() override;

private:
    double startedAt_ = -1;
    bool recorded_ = false;
};

// The level list's side of it: a tick on every finished level and its best time.
class LevelProgress : public Behaviour {
public:
    std::vector<int> levels;  // build indices, one per button
    std::vector<Ref<GameObject>> ticks;
    std::vector<Ref<Text>> bestTimes;

    static void describe(auto& d) {
        FIELD(d, levels);
        FIELD(d, ticks);
        FIELD(d, bestTimes);
    }

    void start() override;

    // "1:05" for 65.2 s, the fraction cut; empty for no time.
    static std::string timeText(float seconds);
};

}  // namespace tv
