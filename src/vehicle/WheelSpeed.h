#pragma once
#include "platform/physics/WheelCollider.h"

namespace tv {

// Road speed in km/h as the drivetrain measures it: from one wheel's radius and signed spin, so it
// reads negative while that wheel rolls backwards.
inline float wheelSpeedKmh(const WheelCollider& wheel) {
    return wheel.radius * 6.2831855f * wheel.rpm() * 60.f / 1000.f;
}

}  // namespace tv
