#pragma once
#include "platform/physics/Joint.h"

namespace tv {

// A spring between the anchor and the connected anchor. Its rest length is their distance when the
// joint forms; between rest + minDistance and rest + maxDistance it pulls with no force (a slack
// zone), and it turns freely. Stiff springs are held to what the step can integrate
// (about reduced mass / (16 dt^2)).
class SpringJoint : public Joint {
public:
    float spring = 10;    // N/m
    float damper = 0.2f;  // N·s/m
    float minDistance = 0;
    float maxDistance = 0;

    static void describe(auto& d) {
        describeJoint(d);
        FIELD(d, spring).range(0, 1e8);
        FIELD(d, damper).range(0, 1e7);
        FIELD(d, minDistance).range(0, 1e3);
        FIELD(d, maxDistance).range(0, 1e3);
    }

    // Rest length fixed when the joint formed, m.
    float restLength() const;
};

}  // namespace tv
