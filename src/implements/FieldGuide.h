#pragma once
// A one-line hint and the guide arrow's target for the step a field level is at: hitch, through
// the gate, lower, switch on, work, unload, park. Every step aims the arrow somewhere, so it never
// keeps pointing at a place the player is done with. It reads only what the player sees (which buttons show, whether
// the implement hangs on the tractor, the field meter) and changes nothing the missions test.
#include <array>
#include <string>

#include "platform/core/Behaviour.h"

namespace tv {

class FieldGate;
class FieldMeter;
class RouteArrow;
class Text;

class FieldGuide : public Behaviour {
public:
    Ref<GameObject> hint;           // a Text
    Ref<GameObject> arrow;          // carries the RouteArrow to lead
    Ref<GameObject> meter;          // carries the FieldMeter
    Ref<GameObject> tractor;
    Ref<GameObject> implement;      // the implement's body: hitched once it is under the tractor
    Ref<GameObject> lowerButton;    // shown while the implement is raised
    Ref<GameObject> switchOnButton; // shown while it is switched off
    Ref<GameObject> startButton;    // optional: the rotor's start, shown while it stands
    Ref<GameObject> unloadArea;
    Ref<GameObject> parkingArea;
    Ref<GameObject> gateButton;     // optional: a field gate's OPEN GATE, shown at the shut gate
    Ref<GameObject> gate;           // optional: carries the FieldGate; the arrow leads to it while shut
    Ref<GameObject> cageButton;     // optional: CAGE WHEELS, shown on a tyre-change pad with road tyres on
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
        FIELD(d, gate);
        FIELD(d, cageButton);
        FIELD(d, implementName);
        FIELD(d, workedPercent);
    }

    enum class Step { Hitch, Cage, ToGate, Gate, Lower, SwitchOn, Work, Unload, Park };
    static constexpr int kSteps = int(Step::Park) + 1;
    Step step() const { return step_; }

    void start() override;
    void update() override;

private:
    Step current() const;
    bool beforeGate() const;
    void show(Step s);
    std::string hintFor(Step s) const;

    std::array<std::string, kSteps> hints_;  // made at start: a step's change only copies one
    Text* hint_ = nullptr;
    RouteArrow* arrow_ = nullptr;
    FieldMeter* meter_ = nullptr;
    FieldGate* gate_ = nullptr;
    Step step_ = Step::Hitch;
    bool shown_ = false;
    int retarget_ = 0;  // frames until the nearest unworked patch is looked up again
};

}  // namespace tv
