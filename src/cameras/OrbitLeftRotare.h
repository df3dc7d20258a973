#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

// Turns its own object about its up axis while its button is held: left by `speed` degrees a
// second; OrbitRightRotation the other way.
class OrbitLeftRotare : public Behaviour {
public:
    float speed = 0;
    bool _rotate = false;

    static void describe(auto& d) {
        FIELD(d, speed);
        FIELD(d, _rotate);
        HANDLER(d, Pressed);
        HANDLER(d, NotPressed);
    }

    void update() override;
    void Pressed() { _rotate = true; }
    void NotPressed() { _rotate = false; }

protected:
    virtual float direction() const { return 1.0f; }
};

class OrbitRightRotation : public OrbitLeftRotare {
protected:
    float direction() const override { return -1.0f; }
};

}  // namespace tv
