#pragma once
// What a player sees of the field's progress: the share of the level's patches worked, on the drive
// panel and on the mission-complete card. It only reads the patches' own state (grass hidden or
// worked mesh drawn); the win conditions stay the mission behaviours'.
#include <algorithm>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace tv {

class MeshRenderer;
class RectTransform;
class Text;

class FieldMeter : public Behaviour {
public:
    Ref<GameObject> label;         // a Text: "FIELD 40%"
    Ref<GameObject> bar;           // a RectTransform whose width shows the share
    Ref<GameObject> completeLabel; // a Text on the mission-complete card
    float barWidth = 200;                // px at 100 %

    static void describe(auto& d) {
        FIELD(d, label);
        FIELD(d, bar);
        FIELD(d, completeLabel);
        FIELD(d, barWidth);
    }

    void start() override;
    void update() override;
    // Finds the level's patches and readies its labels. The meter is shown only once the implement is hitched; whoever
    // is there from the level's start (the field guide) calls this then, so that moment walks and
    // allocates nothing. start does it for a meter nobody prepared.
    void collect();

    int patches() const { return int(patches_.size()); }
    int worked() const { return worked_; }
    int percent() const { return patches_.empty() ? 0 : (100 * std::max(worked_, 0)) / int(patches_.size()); }
    // The unworked patch nearest to `from` (on the ground), or null when all are worked.
    GameObject* nearestUnworked(Vec3 from) const;

private:
    struct Patch {
        GameObject* object = nullptr;
        GameObject* grass = nullptr;    // worked once hidden
        MeshRenderer* mesh = nullptr;   // worked once drawn
    };
    int count() const;
    static bool isWorked(const Patch& p);
    void show();

    std::vector<Patch> patches_;
    Text* label_ = nullptr;
    Text* complete_ = nullptr;
    RectTransform* bar_ = nullptr;
    int worked_ = -1;
    bool collected_ = false;
};

}  // namespace tv
