#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;
class Rigidbody;

// Trails the tractor at a fixed distance, easing heading and height, and widens the main camera's
// view with speed. Reversing faster than 1 m/s swings it round to look from the way it moves.
class FallowCamera : public Behaviour {
public:
    Ref<GameObject> car;  // the tractor; carries its rigid body
    float distance = 0;
    float height = 0;
    float rotationDamping = 0;
    float heightDamping = 0;
    float zoomRation = 0;
    float defaultFOV = 0;

    static void describe(auto& d) {
        FIELD(d, car);
        FIELD(d, distance);
        FIELD(d, height);
        FIELD(d, rotationDamping);
        FIELD(d, heightDamping);
        FIELD(d, zoomRation);
        FIELD(d, defaultFOV);
    }

    void start() override;
    void fixedUpdate() override;
    void lateUpdate() override;

    // The wanted heading, from the last physics step.
    float wantedHeading() const { return rotation_vector; }

    // Reversing faster than this (strictly) flips the camera to the other side.
    static constexpr float kReverseFlipSpeed = 1.0f;

    // The heading eased from `current` towards `wanted` by the fraction t (clamped to 0...1), the
    // shorter way round; exactly opposite headings turn towards increasing heading.
    static float easeHeading(float current, float wanted, float t);

private:
    float rotation_vector = 0;
    Rigidbody* body_ = nullptr;
};

}  // namespace tv
