#pragma once
// Small scenes built in code for the physics tests: a ground, a 3 t four-wheeled vehicle, boxes,
// and a behaviour that records the events it receives.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"

namespace tvtest {

using namespace tv;

constexpr float kG = 9.81f;

// Records every physics event delivered to its object, with the physics step it arrived in.
struct EventLog : Behaviour {
    struct Entry {
        std::string kind;  // "enter", "stay", "exit", "collision"
        Collider* other = nullptr;
        uint64_t step = 0;
        float speed = 0;
        std::string tag;
    };
    std::vector<Entry> entries;
    uint64_t step() const { return scene().system<PhysicsWorld>().stepCount(); }
    void onTriggerEnter(Collider& o) override;
    void onTriggerStay(Collider& o) override;
    void onTriggerExit(Collider& o) override;
    void onCollisionEnter(const Collision& c) override;
    int count(const std::string& kind) const {
        int n = 0;
        for (auto& e : entries) n += e.kind == kind;
        return n;
    }
};

// Runs a callback in every fixed update (gameplay's place for per-step inputs).
struct FixedHook : Behaviour {
    std::function<void()> fn;
    void fixedUpdate() override {
        if (fn) fn();
    }
};

struct Vehicle {
    GameObject* object = nullptr;
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {};  // front left, front right, rear left, rear right
    WheelCollider* fl() const { return wheels[0]; }
    WheelCollider* fr() const { return wheels[1]; }
    WheelCollider* rl() const { return wheels[2]; }
    WheelCollider* rr() const { return wheels[3]; }
    void setBrake(float t) const {
        for (auto* w : wheels) w->brakeTorque = t;
    }
    void setMotor(float front, float rear) const {
        wheels[0]->motorTorque = wheels[1]->motorTorque = front;
        wheels[2]->motorTorque = wheels[3]->motorTorque = rear;
    }
    void setSteer(float deg) const { wheels[0]->steerAngle = wheels[1]->steerAngle = deg; }
    float forwardSpeed() const { return glm::dot(body->velocity(), body->rotation() * kForward); }
};

struct PhysicsFixture : testing::Test {
    EngineDesc desc() const {
        EngineDesc d;
        d.headless = true;
        d.fixedStep = fixedStep;
        return d;
    }
    double fixedStep = 0.02;
    std::unique_ptr<Engine> engine;
    Scene* scene = nullptr;

    void SetUp() override { start(); }
    void start(double step = 0.02);
    PhysicsWorld& world() { return scene->system<PhysicsWorld>(); }
    // Whole physics steps (one frame each).
    void steps(int n) { engine->runFrames(n, fixedStep); }
    void seconds(double s) { steps(int(std::lround(s / fixedStep))); }

    GameObject* ground(float friction = 0.9f);
    GameObject* box(const char* name, Vec3 pos, Vec3 size, float mass, bool trigger = false);

    // A tractor-like body: 3 t, wheel base 2.6 m, track 1.9 m, wheels of radius 0.5 whose
    // centres sit (at rest length) 0.5 m above the body origin, so the unloaded body stands with
    // its origin on the ground.
    Vehicle vehicle(Vec3 pos, float mass = 3000, float radius = 0.5f);
};

inline float kmhFromRpm(const WheelCollider& w) { return w.radius * 6.2831855f * w.rpm() * 60.f / 1000.f; }

}  // namespace tvtest
