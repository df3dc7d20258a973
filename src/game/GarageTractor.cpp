#include "game/GarageTractor.h"

#include "game/VehicleSelect.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"

namespace tv {

void GarageTractor::awake() {
    if (vehicles.empty()) return;
    const int t = VehicleSelect::storedTractor(engine(), vehicles.size(), "GarageTractor");
    GameObject* original = vehicles[size_t(t)];
    if (!original) {
        logError("GarageTractor: no template for tractor " + std::to_string(t));
        return;
    }
    Vec3 at{};
    Quat facing = identityQuat();
    if (point) {
        at = point->transform().position();
        facing = point->transform().rotation();
    }
    tractor_ = scene().instantiate(*original, at, facing);
    if (!tractor_) return;
    // Templates wait under a hidden parent; the copy drives.
    tractor_->setActive(true);
    Rigidbody* body = tractor_->getComponent<Rigidbody>();
    if (followCamera) followCamera->car = tractor_;
    if (driverCamera) {
        Transform* view = tractor_->transform().find("DriverView");
        driverCamera->target = view ? &view->gameObject() : tractor_;
    }
    if (orbitPivot) orbitPivot->target = tractor_;
    for (Joint* j : hitches)
        if (j) j->setConnectedBody(body);
    for (BotRoute* r : routes)
        if (r) r->vehicle = tractor_;
    if (lamps) {
        Transform* head = tractor_->transform().find("Lamps/HeadLightsall");
        lamps->HeadLightsall = head ? &head->gameObject() : nullptr;
    }
}

}  // namespace tv
