#pragma once
// The wired fixture with the implements registered, and colliders to hand to trigger hooks: each
// a plain object with a box collider, named and tagged as the case needs.
#include "../tractors/WiredFixture.h"
#include "implements/ImplementTypes.h"
#include "platform/anim/RegisterAnim.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsTypes.h"

namespace tv::test {

class ImplementTest : public WiredTest {
public:
    ImplementTest() {
        registerImplementTypes(engine.types());
        registerPhysicsTypes(engine.types());
        registerAnimTypes(engine.types());
    }

    Collider& collider(const std::string& name, const std::string& tag = "Untagged") {
        GameObject* o = scene->createObject(name);
        o->setTag(tag);
        return *o->addComponent<BoxCollider>();
    }
};

}  // namespace tv::test
