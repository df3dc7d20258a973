#pragma once
// A patch of field: a trigger volume that an implement's tagged collider works as it passes. The
// change is one-way; the patch's state lives in the visibility of its grass or its worked mesh.
#include "platform/core/Behaviour.h"

namespace tv {

// Cleared by the rotavator only, on every step of its stay.
class RGroundGrass : public Behaviour {
public:
    Ref<GameObject> Grass;

    static void describe(auto& d) { FIELD(d, Grass); }
    void onTriggerStay(Collider& other) override;
};

// Cleared by either implement as it enters.
class PlantsUseless : public Behaviour {
public:
    Ref<GameObject> Grass;

    static void describe(auto& d) { FIELD(d, Grass); }
    void onTriggerEnter(Collider& other) override;
};

// Either implement entering switches on the worked-ground mesh of `Tractor` (its object's own
// active flag is left alone).
class RotarCultivatorWorking : public Behaviour {
public:
    Ref<GameObject> Tractor;

    static void describe(auto& d) { FIELD(d, Tractor); }
    void onTriggerEnter(Collider& other) override;
};

}  // namespace tv
