#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// Circles the garage stand slowly, always looking at the tractor on it.
class GarageCamera : public Behaviour {
public:
    GameObject* target = nullptr;  // the stand
    float distance = 8.0f;         // metres from the stand, on the ground
    float height = 2.6f;           // metres above it
    float lookHeight = 1.1f;       // the point looked at, above the stand
    float degreesPerSecond = 9.0f;
    float startAngle = 35.0f;      // degrees round from the stand's front

    static void describe(auto& d) {
        FIELD(d, target);
        FIELD(d, distance);
        FIELD(d, height);
        FIELD(d, lookHeight);
        FIELD(d, degreesPerSecond);
        FIELD(d, startAngle);
    }

    void start() override;
    void lateUpdate() override;

private:
    void place();
    float angle_ = 0;
};

}  // namespace tv
