/*
 * Builds the physical scenes for the vehicle tests from plain objects, colliders and bodies. Both
 * rigs get their wheels from wheel(), as children placed relative to the body, so moving the body
 * moves the whole rig. The component pointers in the returned structs belong to the scene's
 * objects.
 */
#include "RigFixture.h"

namespace tv::test {

GameObject* RigTest::ground(Vec3 center, Vec3 size, const char* name) {
    GameObject* g = scene->createObject(name);
    g->transform().setPosition(center);
    g->addComponent<BoxCollider>()->size = size;
    return g;
}

WheelCollider* RigTest::wheel(GameObject* body, const char* name, Vec3 local, float radius) {
    GameObject* w = scene->createObject(name, body);
    w->transform().setLocalPosition(local);
    auto* wc = w->addComponent<WheelCollider>();
    wc->radius = radius;
    return wc;
}

TractorRig RigTest::tractor(Vec3 at) {
    TractorRig t;
    t.body = scene->createObject("Tractor");
    t.body->setTag("Player");
    // The lift puts every wheel's lowest point at the given height: 0.6 - 0.6 at the back and 0.6
    // - 0.1 - 0.5 at the front are both 0.
    t.body->transform().setPosition(at + Vec3(0, 0.6f, 0));
    t.rb = t.body->addComponent<Rigidbody>();
    t.rb->mass = 3000;
    auto* box = t.body->addComponent<BoxCollider>();
    box->size = {1.8f, 0.6f, 3.4f};
    box->center = {0, 0.6f, 0};
    t.FLWC = wheel(t.body, "FLWC", {-0.9f, -0.1f, 1.4f}, 0.5f);
    t.FRWC = wheel(t.body, "FRWC", {0.9f, -0.1f, 1.4f}, 0.5f);
    t.BLWC = wheel(t.body, "BLWC", {-0.9f, 0, -1.2f}, 0.6f);
    t.BRWC = wheel(t.body, "BRWC", {0.9f, 0, -1.2f}, 0.6f);
    return t;
}

TrolleyRig RigTest::trolley(Vec3 at) {
    TrolleyRig t;
    t.body = scene->createObject("Trolley");
    t.body->setTag("Trailer");
    // The lift equals the wheel radius, since the wheels sit at the body's own height.
    t.body->transform().setPosition(at + Vec3(0, 0.4f, 0));
    t.rb = t.body->addComponent<Rigidbody>();
    t.rb->mass = 600;
    t.rb->freezeRotation = true;  // two wheels on one axle: keep it from pitching over
    auto* box = t.body->addComponent<BoxCollider>();
    box->size = {1.6f, 0.4f, 2.4f};
    box->center = {0, 0.5f, 0};
    t.TLWC = wheel(t.body, "TLWC", {-0.8f, 0, 0}, 0.4f);
    t.TRWC = wheel(t.body, "TRWC", {0.8f, 0, 0}, 0.4f);
    t.leftVisual = scene->createObject("LeftTyre", t.body);
    t.rightVisual = scene->createObject("RightTyre", t.body);
    return t;
}

}  // namespace tv::test
