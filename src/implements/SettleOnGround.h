#pragma once
// Puts a field object (a patch, an implement's stand, the tyre-change area) on the ground where it
// stands when the level wakes: never below the terrain, so a reworked terrain does not bury it, and
// never lowered, so one set on a raised block keeps its place.
#include "platform/core/Behaviour.h"

namespace tv {

class SettleOnGround : public Behaviour {
public:
    float lift = 0;  // m above the terrain

    static void describe(auto& d) { FIELD(d, lift); }
    void awake() override;
};

}  // namespace tv
