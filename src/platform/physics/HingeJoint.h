#pragma once
#include "platform/physics/Joint.h"

namespace tv {

// Rotation about one axis through the anchor. When it joins a body (at start, or when
// connectedBody changes at run time) this body takes the connected body's point velocity at the
// anchor, so the joint does not jerk; without autoConfigureConnectedAnchor it is first moved so the
// anchors meet. Limits are angles from the pose at joining, degrees.
class HingeJoint : public Joint {
public:
    Vec3 axis{1, 0, 0};  // own object's local coordinates
    bool useLimits = false;
    float minLimit = -45;
    float maxLimit = 45;

    static void describe(auto& d) {
        describeJoint(d);
        FIELD(d, axis).range(-1e3, 1e3);
        FIELD(d, useLimits);
        FIELD(d, minLimit).range(-360, 360);
        FIELD(d, maxLimit).range(-360, 360);
    }

    // Current angle about the axis from the pose at joining, degrees.
    float angle() const;
};

}  // namespace tv
