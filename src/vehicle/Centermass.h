#pragma once
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace tv {

class Rigidbody;

// Moves the body's centre of mass once at start, usually low and forward so the tractor does not
// rear up or roll over in turns.
class Centermass : public Behaviour {
public:
    Vec3 com{0};            // body coordinates
    Ref<Rigidbody> rb;  // the body on this object, taken at start

    static void describe(Describe<Centermass>& d);

    void start() override;
};

}  // namespace tv
