#include "game/Speedometer.h"

#include <cmath>
#include <cstdio>

#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/WheelSpeed.h"

namespace tv {

void Speedometer::start() { body_ = vehicle ? vehicle->getComponent<Rigidbody>() : nullptr; }

void Speedometer::update() {
    if (!readout) return;
    float kmh = 0;
    if (wheel)
        kmh = std::abs(wheelSpeedKmh(*wheel));
    else if (body_)
        kmh = glm::length(body_->velocity()) * 3.6f;
    const int whole = int(std::lround(kmh));
    // Rewritten only when the figure changes; the short text stays in the string's own buffer.
    if (whole == shown_) return;
    shown_ = whole;
    char text[16];
    std::snprintf(text, sizeof text, "%d km/h", whole);
    readout->text.assign(text);
}

}  // namespace tv
