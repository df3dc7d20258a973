#pragma once
#include "platform/core/Behaviour.h"

namespace tv {

class GameObject;

// A guide arrow that points straight at its target.
class ArrowLookAtTwo : public Behaviour {
public:
    Ref<GameObject> target;  // its transform is what the arrow points at

    static void describe(auto& d) { FIELD(d, target); }

    void update() override;
};

}  // namespace tv
