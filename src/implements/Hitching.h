#pragma once
// Meeting the tractor: the rotavator and the cultivator are joined to its body by their hitch
// objects' hinge joints; the trolley's and the implements' buttons are revealed; the tractor's own
// linkage is hidden while an implement is at it. Every test is an exact, case-sensitive name or tag.
#include <array>

#include "platform/core/Behaviour.h"
#include "tractors/ModelTable.h"

namespace tv {

class Rigidbody;

namespace implement {
inline constexpr const char* kRotavatorTag = "Rotavator";
inline constexpr const char* kCultivatorTag = "Cultivator";
inline constexpr const char* kTrailerTag = "Trailer";
inline constexpr const char* kPlayerTag = "Player";
inline constexpr const char* kRotavatorLeft = "RotavatorLeft";
inline constexpr const char* kRotavatorRight = "RotavatorRight";
inline constexpr const char* kCultivatorRight = "CultivatorRight";
inline constexpr const char* kConnectTrigger = "Connect_Trigger";
inline constexpr const char* kTrailerName = "Trailer";
}  // namespace implement

// Shared by the three hitch behaviours: the tractor's body, looked up once at start, and the join.
class HitchBase : public Behaviour {
public:
    void start() override;
    Rigidbody* tractorBody() const { return player; }

protected:
    // Connects the hinge joint on `hitch` to the tractor and makes `hitch` a child of the tractor
    // keeping its world pose. The implement goes on simulating as its own body, held by the joint.
    void join(GameObject* hitch) const;

private:
    Rigidbody* player = nullptr;
};

class Rotavatorconecting : public HitchBase {
public:
    Ref<GameObject> RotavatorLeft;
    Ref<GameObject> Cylinder092;
    Ref<GameObject> Object037;
    Ref<GameObject> Object043;
    Ref<GameObject> Object123;
    Ref<GameObject> PointLeft;
    Ref<GameObject> PointRight;
    Ref<GameObject> PointTop;
    Ref<GameObject> RotavatorUpDown;
    Ref<GameObject> RotavatorHydrolicsButtons;

    static void describe(auto& d) {
        FIELD(d, RotavatorLeft);
        FIELD(d, Cylinder092);
        FIELD(d, Object037);
        FIELD(d, Object043);
        FIELD(d, Object123);
        FIELD(d, PointLeft);
        FIELD(d, PointRight);
        FIELD(d, PointTop);
        FIELD(d, RotavatorUpDown);
        FIELD(d, RotavatorHydrolicsButtons);
    }
    void onTriggerEnter(Collider& other) override;
};

class CultivatorConecting : public HitchBase {
public:
    Ref<GameObject> CultivatorRight;
    Ref<GameObject> Cylinder092;
    Ref<GameObject> Object037;
    Ref<GameObject> Object043;
    Ref<GameObject> Object123;
    Ref<GameObject> PointLeft;
    Ref<GameObject> PointRight;
    Ref<GameObject> PointTop;
    Ref<GameObject> CultivatorUpDown;
    Ref<GameObject> CultivatorHydrolicsButtons;

    static void describe(auto& d) {
        FIELD(d, CultivatorRight);
        FIELD(d, Cylinder092);
        FIELD(d, Object037);
        FIELD(d, Object043);
        FIELD(d, Object123);
        FIELD(d, PointLeft);
        FIELD(d, PointRight);
        FIELD(d, PointTop);
        FIELD(d, CultivatorUpDown);
        FIELD(d, CultivatorHydrolicsButtons);
    }
    void onTriggerEnter(Collider& other) override;
};

// The rotavator's second hinge: joins, shows nothing.
class RotavatorRightConection : public HitchBase {
public:
    Ref<GameObject> RotavatorRight;

    static void describe(auto& d) { FIELD(d, RotavatorRight); }
    void onTriggerEnter(Collider& other) override;
};

class TrolleyAD : public Behaviour {
public:
    Ref<GameObject> TralleyHydrolicsButtons;

    static void describe(auto& d) {
        FIELD(d, TralleyHydrolicsButtons);
        HANDLER(d, trolleyattach);
        HANDLER(d, trolleyDetach);
    }
    void onTriggerEnter(Collider& other) override;
    // Bound in the scene; the trolley's coupling is the scene's own joint, so there is nothing to do.
    void trolleyattach() {}
    void trolleyDetach() {}
};

class TralleyHydrolicsUpDown : public Behaviour {
public:
    Ref<GameObject> Hydrolicbuttons;

    static void describe(auto& d) { FIELD(d, Hydrolicbuttons); }
    void onTriggerEnter(Collider& other) override;
};

class RotavatorHydrolics : public Behaviour {
public:
    Ref<GameObject> Rotavatorbuttons;

    static void describe(auto& d) { FIELD(d, Rotavatorbuttons); }
    void onTriggerEnter(Collider& other) override;
};

class CultivatorHydralicupdown : public Behaviour {
public:
    Ref<GameObject> CultivatorHydrolicsButtons;

    static void describe(auto& d) { FIELD(d, CultivatorHydrolicsButtons); }
    void onTriggerEnter(Collider& other) override;
};

// While an implement stays at the tractor, the tractor's own linkage (every model's) is hidden;
// a trolley hides only the shared points.
class HydralicsOnOff : public Behaviour {
public:
    std::array<Ref<GameObject>, kModelCount> hydraulics{};
    Ref<GameObject> HydrolicPoints;

    static void describe(Describe<HydralicsOnOff>& d);
    void onTriggerStay(Collider& other) override;
};

}  // namespace tv
