#pragma once
// A one-line hint and the guide arrow's target for the step a field level is at: hitch, lower,
// switch on, work, unload, park. It reads only what the player sees (which buttons show, whether
// the implement hangs on the tractor, the field meter) and changes nothing the missions test.
#include <string>

#include "platform/core/Behaviour.h"

namespace tv {

class ArrowLookAtTwo;
class FieldMeter;
class Text;

class FieldGuide : public Behaviour {
public:
    GameObject* hint = nullptr;           // a Text
    GameObject* arrow = nullptr;          // carries the ArrowLookAtTwo to aim
    GameObject* meter = nullptr;          // carries the FieldMeter
    GameObject* tractor = nullptr;
    GameObject* implement = nullptr;      // the implement's body: hitched once it is under the tractor
    GameObject* lowerButton = nullptr;    // shown while the implement is raised
    GameObject* switchOnButton = nullptr; // shown while it is switched off
    GameObject* startButton = nullptr;    // optional: the rotor's start, shown while it stands
    GameObject* unloadArea = nullptr;
    GameObject* parkingArea = nullptr;
    GameObject* gateButton = nullptr;     // optional: a field gate's OPEN GATE, shown at the shut gate
    std::string implementName = "rotavator";
    int workedPercent = 90;               // the share at which the guide sends the player on

    static void describe(auto& d) {
        FIELD(d, hint);
        FIELD(d, arrow);
        FIELD(d, meter);
        FIELD(d, tractor);
        FIELD(d, implement);
        FIELD(d, lowerButton);
        FIELD(d, switchOnButton);
        FIELD(d, startButton);
        FIELD(d, unloadArea);
        FIELD(d, parkingArea);
        FIELD(d, gateButton);
        FIELD(d, implementName);
        FIELD(d, workedPercent);
    }

    enum class Step { Hitch, Gate, Lower, SwitchOn, Work, Unload, Park };
    Step step() const { return step_; }

    void start() override;
    void update() override;

private:
    Step current() const;
    void show(Step s);

    Text* hint_ = nullptr;
    ArrowLookAtTwo* arrow_ = nullptr;
    FieldMeter* meter_ = nullptr;
    Step step_ = Step::Hitch;
    bool shown_ = false;
    int retarget_ = 0;  // frames until the nearest unworked patch is looked up again
};

}  // namespace tv
