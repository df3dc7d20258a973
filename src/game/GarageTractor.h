#pragma once
#include <vector>

#include "cameras/DriverCamera.h"
#include "cameras/FallowCamera.h"
#include "cameras/OrbitCampossition.h"
#include "game/bot/BotRoute.h"
#include "platform/core/Behaviour.h"
#include "platform/physics/Joint.h"
#include "tractors/HeadLights.h"

namespace tv {

class GameObject;

// Brings the garage's current tractor into a level: when the level wakes, a copy of the template
// for the stored "TruckID" is put at the start point, and everything in the scene that follows or
// pulls or switches the tractor (cameras, trolley hitches, the bot's routes, the lamp switch) is pointed at that copy.
class GarageTractor : public Behaviour {
public:
    std::vector<Ref<GameObject>> vehicles;  // templates, by tractor index (the garage's list)
    Ref<GameObject> point;        // the start point: where the copy goes, and how it faces
    Ref<FallowCamera> followCamera;
    Ref<DriverCamera> driverCamera;
    Ref<OrbitCampossition> orbitPivot;
    std::vector<Ref<Joint>> hitches;     // trolley couplings, connected to the copy's body
    std::vector<Ref<BotRoute>> routes;   // the bot's routes, driven with the copy
    Ref<HeadLights> lamps;     // the driving screen's lamp switch, given the copy's head lamps

    static void describe(auto& d) {
        FIELD(d, vehicles);
        FIELD(d, point);
        FIELD(d, followCamera);
        FIELD(d, driverCamera);
        FIELD(d, orbitPivot);
        FIELD(d, hitches);
        FIELD(d, routes);
        FIELD(d, lamps);
    }

    void awake() override;

    GameObject* tractor() const { return tractor_; }

private:
    GameObject* tractor_ = nullptr;
};

}  // namespace tv
