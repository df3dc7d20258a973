#pragma once
// The implements' on-screen controls: hydraulics up and down, implement on and off, the rotor's
// start and stop, the rotor's spin, and the presence triggers. No control keeps state of its own:
// each sets visibilities (and plays an animator state) whatever they were before.
#include "platform/core/Behaviour.h"

namespace tv {

// Raising and lowering an implement's hydraulics.
class RCUpDown : public Behaviour {
public:
    Ref<GameObject> Hydralics;
    Ref<GameObject> Up;
    Ref<GameObject> Down;

    static void describe(auto& d) {
        FIELD(d, Hydralics);
        FIELD(d, Up);
        FIELD(d, Down);
        HANDLER(d, onpressedup);
        HANDLER(d, onpresseddown);
    }
    void onpressedup();
    void onpresseddown();
};

// The trolley's tipping body; its tailgate stand-in goes with it.
class TrollyeUpDown : public Behaviour {
public:
    Ref<GameObject> Trolley;
    Ref<GameObject> Up;
    Ref<GameObject> Down;
    Ref<GameObject> BackDoordummy;
    Ref<GameObject> BackDoor;  // kept for the scenes; no handler uses it

    static void describe(auto& d) {
        FIELD(d, Trolley);
        FIELD(d, Up);
        FIELD(d, Down);
        FIELD(d, BackDoordummy);
        FIELD(d, BackDoor);
        HANDLER(d, onpressedup);
        HANDLER(d, onpresseddown);
    }
    void onpressedup();
    void onpresseddown();
};

class Rotavatoronoff : public Behaviour {
public:
    Ref<GameObject> Rotavator;
    Ref<GameObject> RotavatoronButton;
    Ref<GameObject> Rotavatoroffbutton;
    Ref<GameObject> CultivatorOff;
    Ref<GameObject> DummyHydrolics;
    Ref<GameObject> RotavatorHydralics;
    Ref<GameObject> CultivatorHydralics;

    static void describe(auto& d) {
        FIELD(d, Rotavator);
        FIELD(d, RotavatoronButton);
        FIELD(d, Rotavatoroffbutton);
        FIELD(d, CultivatorOff);
        FIELD(d, DummyHydrolics);
        FIELD(d, RotavatorHydralics);
        FIELD(d, CultivatorHydralics);
        HANDLER(d, Rotavatoron);
        HANDLER(d, Rotavatoroff);
    }
    void Rotavatoron();
    void Rotavatoroff();
};

class CultivatorOnOff : public Behaviour {
public:
    Ref<GameObject> Cultivator;
    Ref<GameObject> CultivatoronButton;
    Ref<GameObject> Cultivatoroffbutton;
    Ref<GameObject> RotavatorOff;
    Ref<GameObject> DummyHydrolics;
    Ref<GameObject> CultivatorHydralics;
    Ref<GameObject> RotavatorHydralics;

    static void describe(auto& d) {
        FIELD(d, Cultivator);
        FIELD(d, CultivatoronButton);
        FIELD(d, Cultivatoroffbutton);
        FIELD(d, RotavatorOff);
        FIELD(d, DummyHydrolics);
        FIELD(d, CultivatorHydralics);
        FIELD(d, RotavatorHydralics);
        HANDLER(d, Cultivatoron);
        HANDLER(d, Cultivatoroff);
    }
    void Cultivatoron();
    void Cultivatoroff();
};

class RotavatorStartStop : public Behaviour {
public:
    Ref<GameObject> RotavatorOn;
    Ref<GameObject> RotavatorOnButton;
    Ref<GameObject> RotavatorOff;
    Ref<GameObject> RotavatorOffButton;

    static void describe(auto& d) {
        FIELD(d, RotavatorOn);
        FIELD(d, RotavatorOnButton);
        FIELD(d, RotavatorOff);
        FIELD(d, RotavatorOffButton);
        HANDLER(d, RotavatorOnPressed);
        HANDLER(d, RotavatorOffPressed);
    }
    void RotavatorOnPressed();
    void RotavatorOffPressed();
};

// The rotor's spin: a fixed angle per frame about the local Z axis, not scaled by frame time.
class RotavatorRotation : public Behaviour {
public:
    float speed = 10;  // degrees per frame

    static void describe(auto& d) { FIELD(d, speed); }
    void update() override;
};

// Shows its object while a tagged implement stays inside, hides it as one leaves.
class Rotavaotortriger : public Behaviour {
public:
    Ref<GameObject> Rotavator;

    static void describe(auto& d) { FIELD(d, Rotavator); }
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

class CultivatorTrigger : public Behaviour {
public:
    Ref<GameObject> Cultivator;

    static void describe(auto& d) { FIELD(d, Cultivator); }
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

}  // namespace tv
