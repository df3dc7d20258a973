#pragma once
// Road tyres and cage wheels: every model carries both sets, one shown at a time. The tyre-change
// area swaps the sets of all eighteen models at once, so the choice survives a change of model.
#include <array>

#include "platform/core/Behaviour.h"
#include "tractors/ModelTable.h"

namespace tv {

namespace wheels {
inline constexpr const char* kPlayerTag = "Player";
inline constexpr const char* kCagewheelTag = "Cagewheel";
inline constexpr const char* kTyresTag = "Tyres";
}  // namespace wheels

class Cagewheelonoff : public Behaviour {
public:
    // Model by model in table order: tyre left, tyre right, cage wheel left, cage wheel right.
    std::array<Ref<GameObject>, 4 * kModelCount> wheelSets{};

    static void describe(Describe<Cagewheelonoff>& d);
    void cagewheelson();
    void Tyreson();

    GameObject* tyreLeft(int model) const { return wheelSets[size_t(4 * model)]; }
    GameObject* tyreRight(int model) const { return wheelSets[size_t(4 * model + 1)]; }
    GameObject* cageLeft(int model) const { return wheelSets[size_t(4 * model + 2)]; }
    GameObject* cageRight(int model) const { return wheelSets[size_t(4 * model + 3)]; }

private:
    void fit(bool cage);
};

// The tyre-change area's own object, shown while the tractor stays in it, and its button pair.
class CagewheelActivator : public Behaviour {
public:
    Ref<GameObject> CageWheels;
    Ref<GameObject> CagewheelON;
    Ref<GameObject> CagewheelOFF;

    static void describe(auto& d) {
        FIELD(d, CageWheels);
        FIELD(d, CagewheelON);
        FIELD(d, CagewheelOFF);
        HANDLER(d, CagewheelONpressed);
        HANDLER(d, CagewheelOFFpressed);
    }
    void CagewheelONpressed();
    void CagewheelOFFpressed();
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

class CagewheelTriger : public Behaviour {
public:
    Ref<GameObject> Cagewheel;

    static void describe(auto& d) { FIELD(d, Cagewheel); }
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
};

// Puts one pair of wheels back to tyres on every step an object tagged "Tyres" stays inside.
class TyresActivator : public Behaviour {
public:
    Ref<GameObject> TyreLeft;
    Ref<GameObject> TyreRight;
    Ref<GameObject> CagewheelLeft;
    Ref<GameObject> CagewheelRight;

    static void describe(auto& d) {
        FIELD(d, TyreLeft);
        FIELD(d, TyreRight);
        FIELD(d, CagewheelLeft);
        FIELD(d, CagewheelRight);
    }
    void onTriggerStay(Collider& other) override;
};

// After a swap, the indicator of the set not fitted is the one shown: the other choice.
class TyreChangeAreaIndicator : public Behaviour {
public:
    Ref<GameObject> CageWheelTyres;
    Ref<GameObject> TractorTyres;

    static void describe(auto& d) {
        FIELD(d, CageWheelTyres);
        FIELD(d, TractorTyres);
        HANDLER(d, CageWheelOn);
        HANDLER(d, TyresOn);
    }
    void CageWheelOn();
    void TyresOn();
};

// Markers the tyre-change scenes attach to their stands; they do nothing.
class CagewheelTriggers : public Behaviour {
public:
    static void describe(auto&) {}
};
class Tyrestriggers : public Behaviour {
public:
    static void describe(auto&) {}
};

}  // namespace tv
