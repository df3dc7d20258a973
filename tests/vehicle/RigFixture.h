#pragma once
// Small physical scenes: flat ground, a four-wheeled tractor body and a two-wheeled trolley, built in
// code on top of the wired-object fixture.
#include "WiredFixture.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

namespace tv::test {

constexpr double kFrame = 1.0 / 50.0;  // one physics step per frame

struct TractorRig {
    GameObject* body = nullptr;
    Rigidbody* rb = nullptr;
    WheelCollider* FLWC = nullptr;
    WheelCollider* FRWC = nullptr;
    WheelCollider* BLWC = nullptr;
    WheelCollider* BRWC = nullptr;
};

struct TrolleyRig {
    GameObject* body = nullptr;
    Rigidbody* rb = nullptr;
    WheelCollider* TLWC = nullptr;
    WheelCollider* TRWC = nullptr;
    GameObject* leftVisual = nullptr;
    GameObject* rightVisual = nullptr;
};

class RigTest : public WiredTest {
protected:
    Input& input() { return Input::of(engine); }
    void setVertical(float v) { input().setAxis("Vertical", v); }
    void setHorizontal(float v) { input().setAxis("Horizontal", v); }
    void frames(int n) { engine.runFrames(n, kFrame); }

    GameObject* ground(Vec3 center = {0, -0.5f, 0}, Vec3 size = {400, 1, 400}, const char* name = "Ground") {
        GameObject* g = scene->createObject(name);
        g->transform().setPosition(center);
        g->addComponent<BoxCollider>()->size = size;
        return g;
    }

    WheelCollider* wheel(GameObject* body, const char* name, Vec3 local, float radius) {
        GameObject* w = scene->createObject(name, body);
        w->transform().setLocalPosition(local);
        auto* wc = w->addComponent<WheelCollider>();
        wc->radius = radius;
        return wc;
    }

    // A 3 t tractor whose wheels just touch flat ground at y = 0.
    TractorRig tractor(Vec3 at = {0, 0, 0}) {
        TractorRig t;
        t.body = scene->createObject("Tractor");
        t.body->setTag("Player");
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

    // A 600 kg two-wheeled trolley whose wheels just touch flat ground at y = 0, with a visual
    // wheel object beside each collider.
    TrolleyRig trolley(Vec3 at = {0, 0, 0}) {
        TrolleyRig t;
        t.body = scene->createObject("Trolley");
        t.body->setTag("Trailer");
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
};

}  // namespace tv::test
