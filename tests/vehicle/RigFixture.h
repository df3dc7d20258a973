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

    GameObject* ground(Vec3 center = {0, -0.5f, 0}, Vec3 size = {400, 1, 400}, const char* name = "Ground");
    WheelCollider* wheel(GameObject* body, const char* name, Vec3 local, float radius);
    // A 3 t tractor whose wheels just touch flat ground at y = 0.
    TractorRig tractor(Vec3 at = {0, 0, 0});
    // A 600 kg two-wheeled trolley whose wheels just touch flat ground at y = 0, with a visual
    // wheel object beside each collider.
    TrolleyRig trolley(Vec3 at = {0, 0, 0});
};

}  // namespace tv::test
