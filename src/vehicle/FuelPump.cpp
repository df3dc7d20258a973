/*
 * Refills the tank from trigger contact with an object tagged "Player".
 */
#include "vehicle/FuelPump.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "vehicle/FuelTank.h"

namespace tv {

void FuelPump::onTriggerStay(Collider& other) {
    if (!tank || !other.gameObject().compareTag("Player")) return;
    // At 15 litres per second and a 0.02 s physics step, one call adds 0.3 litres.
    tank->refill(rate * float(time().fixedDeltaTime));
}

}  // namespace tv
