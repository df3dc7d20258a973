/*
 * Burns fuel in proportion to the throttle and takes the engine's pull away when none is left.
 * start sizes and fills the tank and finds what drives the tractor; update burns and refill adds.
 * Both use setPull, which saves the pull at the cut and restores it afterwards. Once cut, update
 * returns early, so only refill brings the engine back.
 */
#include "vehicle/FuelTank.h"

#include <algorithm>
#include <cmath>

#include "game/StorageKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/virtual/VirtualAxis.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/core/Scene.h"
#include "vehicle/Gear.h"
#include "vehicle/VehicleControllers.h"

namespace tv {

void FuelTank::start() {
    vertical_ = Input::of(engine()).virtualAxis("Vertical");
    int level = 0;
    if (KeyValueStore* kv = GameStore::of(engine())) {
        GameStore store(*kv);
        level = store.getInt(StoreKey::Fuel, store.getInt(StoreKey::TruckID));
    }
    // Negative capacity and out-of-range levels are clamped. With the defaults, level 3 gives 60 ×
    // (1 + 0.10 × 3) = 78 litres.
    size_ = std::max(0.0f, capacity) * (1.0f + perLevel * float(std::clamp(level, 0, std::max(0, maxUpgradeLevel))));
    fuel_ = size_;
    if (!tractor) tractor = scene().findWithTag("Player");
    if (tractor) {
        gears_ = tractor->getComponents<Gear>();
        controller_ = tractor->getComponent<VehicleControllers>();
    }
    pull_.assign(gears_.size(), 0.0f);
    showGauge();
}

float FuelTank::throttle() const {
    if (controller_) return controller_->throttle();
    return vertical_ ? vertical_->value() : 0.0f;
}

void FuelTank::update() {
    if (cut_) return;
    // The absolute value makes reversing burn fuel too.
    fuel_ = std::max(0.0f, fuel_ - burn * std::fabs(throttle()) * float(time().deltaTime));
    if (fuel_ <= 0) setPull(false);
    showGauge();
}

void FuelTank::refill(float litres) {
    if (litres <= 0) return;
    fuel_ = std::min(size_, fuel_ + litres);
    if (cut_ && fuel_ > 0) setPull(true);
    showGauge();
}

void FuelTank::setPull(bool on) {
    // Acts only on a change: a second cut would save the zeros over the real pull values, and a
    // refill would then restore nothing.
    if (on == !cut_) return;
    cut_ = !on;
    if (controller_) {
        if (!on) enginePull_ = controller_->enginePower;
        controller_->enginePower = on ? enginePull_ : 0.0f;
    }
    for (size_t i = 0; i < gears_.size(); ++i) {
        if (!on) {
            pull_[i] = gears_[i]->speed;
            gears_[i]->speed = 0;
        } else {
            gears_[i]->speed = pull_[i];
        }
    }
}

void FuelTank::showGauge() {
    // Rounded up, so a tank with fuel left does not read 0%: 0.1 of 60 litres shows 1%.
    const int percent = size_ > 0 ? int(std::ceil(100.0f * fuel_ / size_)) : 0;
    // Only when the figure changes: no new text every frame.
    if (!gauge || percent == shownPercent_) return;
    shownPercent_ = percent;
    gauge->setText("FUEL " + std::to_string(percent) + "%");
}

}  // namespace tv
