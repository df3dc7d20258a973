// Physics step cost with 1, 5 and 20 four-wheeled 3 t bodies driving on a 513 x 513 height field
// among 50 static boxes and 10 triggers; the same scene on Bullet's stock raycast vehicle as the
// baseline; a 3 x 3 height edit with its contact refresh. Printed as `name: value unit`.
#include "CountingAllocator.h"
#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/detail/Internal.h"

// Bullet's own allocations (its aligned allocator) are counted apart from ours.
static std::atomic<long> g_bulletAllocations{0};
static void* countedAlloc(size_t n) {
    g_bulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
static void countedFree(void* p) { std::free(p); }

namespace {

using namespace tv;
using Clock = std::chrono::steady_clock;

constexpr double kStep = 0.02;
constexpr int kWarmup = 150;
constexpr int kMeasured = 1000;

struct Stats {
    double median = 0, p99 = 0;
};

Stats stats(std::vector<double> us) {
    std::sort(us.begin(), us.end());
    Stats s;
    s.median = us[us.size() / 2];
    s.p99 = us[std::min(us.size() - 1, size_t(double(us.size()) * 0.99))];
    return s;
}

struct Car {
    Rigidbody* body = nullptr;
    WheelCollider* wheels[4] = {};
    btRaycastVehicle* stock = nullptr;
};

struct Bench {
    std::unique_ptr<Engine> engine;
    Scene* scene = nullptr;
    Terrain* terrain = nullptr;
    std::vector<Car> cars;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    btRaycastVehicle::btVehicleTuning tuning;
    bool stock = false;
    bool hitched = false;

    PhysicsWorld& world() { return scene->system<PhysicsWorld>(); }

    Bench(int vehicles, bool useStock, bool withImplement = false, int fieldPatches = 0)
        : stock(useStock), hitched(withImplement) {
        engine = std::make_unique<Engine>(EngineDesc{});
        registerPhysicsTypes(engine->types());
        scene = &engine->newScene("bench");
        GameObject* t = scene->createObject("Terrain");
        t->transform().setPosition(Vec3(-150, -6, -150));
        terrain = t->addComponent<Terrain>();
        terrain->size = Vec3(300, 30, 300);
        terrain->heightmapResolution = 513;
        terrain->baseHeight = 0.2f;
        terrain->noiseHeight = 0.01f;
        terrain->noiseScale = 30;
        terrain->rebuild();
        t->addComponent<TerrainCollider>();

        uint32_t h = 7;
        auto rnd = [&](float lo, float hi) {
            h = h * 1664525u + 1013904223u;
            return lo + (hi - lo) * float(h >> 8) / float(1u << 24);
        };
        // Vehicles 40 m apart each drive a circle of about 15 m radius; the boxes stand clear of
        // the circles (a crash is not the case being measured), and the triggers sit on them.
        std::vector<Vec3> starts;
        for (int i = 0; i < vehicles; ++i) starts.push_back(Vec3(float(i % 5) * 40 - 100, 0, float(i / 5) * 40 - 60));
        for (int placed = 0; placed < 50;) {
            float x = rnd(-140, 140), z = rnd(-140, 140);
            bool clear = true;
            for (int i = 0; i < 20; ++i)
                if (glm::length(Vec2(x, z) - Vec2(float(i % 5) * 40 - 100 + 15, float(i / 5) * 40 - 60)) < 24) clear = false;
            if (!clear) continue;
            GameObject* b = scene->createObject("Box");
            b->transform().setPosition(Vec3(x, terrain->worldHeight(x, z) + 0.5f, z));
            b->addComponent<BoxCollider>()->size = Vec3(rnd(1, 4), 1.5f, rnd(1, 4));
            ++placed;
        }
        for (int i = 0; i < 10; ++i) {
            GameObject* b = scene->createObject("Zone");
            float x = float(i % 5) * 40 - 100 + 15, z = float(i / 5) * 40 - 60 + 15;
            b->transform().setPosition(Vec3(x, terrain->worldHeight(x, z) + 1, z));
            auto* c = b->addComponent<BoxCollider>();
            c->size = Vec3(6, 3, 6);
            c->isTrigger = true;
        }
        // A field's patches: thin volumes on the ground, as a field level lays them out.
        for (int i = 0; i < fieldPatches; ++i) {
            GameObject* b = scene->createObject("Patch");
            float x = float(i % 8) * 4.f - 100, z = float(i / 8) * 6.f - 30;
            b->transform().setPosition(Vec3(x, terrain->worldHeight(x, z) + 0.15f, z));
            auto* c = b->addComponent<BoxCollider>();
            c->size = Vec3(3.6f, 0.3f, 5.6f);
            c->isTrigger = true;
        }
        for (const Vec3& p : starts) cars.push_back(makeCar(Vec3(p.x, terrain->worldHeight(p.x, p.z) + 0.2f, p.z)));
        // One step builds the bodies; the stock vehicles hook onto them afterwards.
        world().fixedStep(kStep);
        if (stock) attachStock();
    }

    Car makeCar(Vec3 pos) {
        Car c;
        GameObject* o = scene->createObject("Tractor");
        o->transform().setPosition(pos);
        auto* box = o->addComponent<BoxCollider>();
        box->center = Vec3(0, 1.3f, 0);  // clear of the stock vehicle's ray starts
        box->size = Vec3(1.6f, 0.8f, 3.4f);
        c.body = o->addComponent<Rigidbody>();
        c.body->mass = 3000;
        c.body->setCenterOfMass(Vec3(0, 0.8f, 0));
        c.body->sleepThreshold = 0;
        if (stock) return c;
        const Vec3 at[4] = {{-0.95f, 0.5f, 1.3f}, {0.95f, 0.5f, 1.3f}, {-0.95f, 0.5f, -1.3f}, {0.95f, 0.5f, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            GameObject* w = scene->createObject("Wheel", o);
            w->transform().setLocalPosition(at[i]);
            c.wheels[i] = w->addComponent<WheelCollider>();
            c.wheels[i]->mass = 40;
        }
        if (hitched) hitchImplement(*o, c.body);
        return c;
    }

    // A 400 kg implement behind the rear axle on two hinges, one on the implement's own object and
    // one on a part of it, as a field implement is carried.
    void hitchImplement(GameObject& tractor, Rigidbody* body) {
        GameObject* imp = scene->createObject("Implement");
        imp->transform().setPosition(tractor.transform().position() + Vec3(0, 0.6f, -2.9f));
        auto* box = imp->addComponent<BoxCollider>();
        box->size = Vec3(2.2f, 0.6f, 1.1f);
        box->center = Vec3(0, 0.3f, 0);
        auto* rb = imp->addComponent<Rigidbody>();
        rb->mass = 400;
        rb->sleepThreshold = 0;
        auto* left = imp->addComponent<HingeJoint>();
        left->anchor = Vec3(-0.5f, 0.4f, 0.7f);
        GameObject* pin = scene->createObject("RightPin", imp);
        pin->transform().setLocalPosition(Vec3(0.5f, 0.4f, 0.7f));
        auto* right = pin->addComponent<HingeJoint>();
        for (HingeJoint* h : {left, right}) {
            h->useLimits = true;
            h->minLimit = -1;
            h->maxLimit = 1;
            h->solverIterations = 8;  // as the field implements are carried
            h->connectedBody = body;
        }
        imp->transform().setParent(&tractor.transform(), true);
    }

    void attachStock() {
        detail::WorldImpl& w = world().impl();
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&w.world);
        // Comparable suspension: 96 kN/m per wheel on 3 t, about 0.6 of critical damping.
        tuning.m_suspensionStiffness = 96000.f / 3000.f;  // per kilogram of chassis
        tuning.m_suspensionDamping = 0.6f * 2 * std::sqrt(tuning.m_suspensionStiffness);
        tuning.m_suspensionCompression = tuning.m_suspensionDamping;
        tuning.m_frictionSlip = 0.9f;
        tuning.m_maxSuspensionForce = 60000;
        for (Car& c : cars) {
            btRigidBody* chassis = w.bodyByObject[&c.body->gameObject()]->body;
            c.stock = new btRaycastVehicle(tuning, chassis, raycaster.get());
            c.stock->setCoordinateSystem(0, 1, 2);
            const btVector3 at[4] = {{-0.95f, 0.75f, 1.3f}, {0.95f, 0.75f, 1.3f}, {-0.95f, 0.75f, -1.3f}, {0.95f, 0.75f, -1.3f}};
            for (int i = 0; i < 4; ++i)
                c.stock->addWheel(at[i] - btVector3(0, 0.8f, 0), btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.25f, 0.5f,
                                  tuning, i < 2);
            w.world.addAction(c.stock);
        }
    }

    ~Bench() {
        for (Car& c : cars)
            if (c.stock) {
                world().impl().world.removeAction(c.stock);
                delete c.stock;
            }
    }

    // The same drive for both kinds: throttle up to 8 m/s, a right-hand circle that weaves a little.
    void drive(int k) {
        for (size_t i = 0; i < cars.size(); ++i) {
            Car& c = cars[i];
            const float speed = glm::length(c.body->velocity());
            const float throttle = speed < 8 ? 1.f : 0.f;
            const float steer = 10.f + 3.f * std::sin(float(k) * 0.01f + float(i));
            if (c.stock) {
                c.stock->applyEngineForce(throttle * 3000, 2);
                c.stock->applyEngineForce(throttle * 3000, 3);
                c.stock->setSteeringValue(steer * kDeg2Rad, 0);
                c.stock->setSteeringValue(steer * kDeg2Rad, 1);  // positive turns right there too
            } else {
                c.wheels[2]->motorTorque = c.wheels[3]->motorTorque = throttle * 1500;
                c.wheels[0]->steerAngle = c.wheels[1]->steerAngle = steer;
            }
        }
    }

    Stats run(double* allocsPerStep = nullptr, double* bulletAllocsPerStep = nullptr) {
        for (int k = 0; k < kWarmup; ++k) {
            drive(k);
            world().fixedStep(kStep);
        }
        std::vector<double> us;
        us.reserve(kMeasured);
        const long a0 = tv::bench::allocationCount(), b0 = g_bulletAllocations.load();
        for (int k = 0; k < kMeasured; ++k) {
            drive(kWarmup + k);
            auto t0 = Clock::now();
            world().fixedStep(kStep);
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        if (allocsPerStep) *allocsPerStep = double(tv::bench::allocationCount() - a0) / kMeasured;
        if (bulletAllocsPerStep) *bulletAllocsPerStep = double(g_bulletAllocations.load() - b0) / kMeasured;
        return stats(us);
    }
};

void print(const char* name, double value, const char* unit) { std::printf("%s: %.2f %s\n", name, value, unit); }

}  // namespace

int main(int argc, char** argv) {
    btAlignedAllocSetCustom(countedAlloc, countedFree);
    if (argc > 1 && std::string(argv[1]) == "stock") {
        // For profiling the baseline alone.
        Bench b(20, true);
        Stats s = b.run();
        print("physics.stock20", s.median, "us");
        for (Car& c : b.cars) {
            Vec3 p = c.body->position();
            std::printf("car h %.3f up %.3f speed %.2f\n", p.y - b.terrain->worldHeight(p.x, p.z),
                        (c.body->rotation() * kUp).y, glm::length(c.body->velocity()));
        }
        return 0;
    }
    if (argc > 1 && (std::string(argv[1]) == "hitched" || std::string(argv[1]) == "alone")) {
        // For profiling one tractor in the field, with its implement or without: `hitched [runs]`,
        // a fresh scene per run (a long drive wanders off the field and gets cheaper).
        const bool with = std::string(argv[1]) == "hitched";
        const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
        double sum = 0;
        for (int r = 0; r < runs; ++r) {
            Bench b(1, false, with, 48);
            sum += b.run().median;
        }
        print(with ? "physics.hitched1" : "physics.alone1", sum / runs, "us");
        return 0;
    }
    double ours20 = 0;
    double allocs = 0, bulletAllocs = 0;
    for (int n : {1, 5, 20}) {
        Bench b(n, false);
        Stats s = n == 20 ? b.run(&allocs, &bulletAllocs) : b.run();
        char name[64];
        std::snprintf(name, sizeof name, "physics.step%d", n);
        print(name, s.median, "us");
        std::snprintf(name, sizeof name, "physics.step%d.p99", n);
        print(name, s.p99, "us");
        if (n == 20) ours20 = s.median;
    }
    print("physics.allocs_per_step20", allocs, "allocs");
    {
        // One tractor alone and one carrying an implement on two hinges, back to back: in a field
        // of 48 patches (where an implement is carried), and in the bare scene above.
        Stats alone = Bench(1, false, false, 48).run();
        double hitchedAllocs = 0, hitchedBulletAllocs = 0;
        Stats with = Bench(1, false, true, 48).run(&hitchedAllocs, &hitchedBulletAllocs);
        print("physics.hitched1", with.median, "us");
        print("physics.hitched1.allocs_per_step", hitchedAllocs, "allocs");
        print("physics.hitched1.bullet_allocs_per_step", hitchedBulletAllocs, "allocs");
        print("physics.hitched1.p99", with.p99, "us");
        print("physics.hitched1.ratio", with.median / alone.median, "x");
        Stats bareAlone = Bench(1, false).run();
        Stats bareWith = Bench(1, false, true).run();
        print("physics.hitched1.bare_ratio", bareWith.median / bareAlone.median, "x");
    }
    // Bullet allocates when two bodies' boxes first meet (their collision algorithm).
    print("physics.bullet_allocs_per_step20", bulletAllocs, "allocs");
    {
        Bench b(20, true);
        Stats s = b.run();
        print("physics.stock20", s.median, "us");
        print("physics.stock20.p99", s.p99, "us");
        print("physics.ratio20", ours20 / s.median, "x");
    }
    {
        // 3 x 3 height edits under and around resting bodies, each with its contact refresh.
        Bench b(20, false);
        b.run();
        TerrainData& d = b.terrain->terrainData();
        HeightBlock block;
        std::vector<double> us;
        us.reserve(2000);
        for (int k = 0; k < 2000; ++k) {
            const Car& c = b.cars[size_t(k) % b.cars.size()];
            Vec3 p = c.body->position() - b.terrain->origin();
            const float cell = d.size().x / float(d.heightmapResolution() - 1);
            int x0 = int(p.x / cell) - 1 + (k / 20) % 5 - 2, z0 = int(p.z / cell) - 1 + (k / 100) % 5 - 2;
            d.getHeights(x0, z0, 3, 3, block);
            for (float& h : block.values) h -= 1e-5f;
            auto t0 = Clock::now();
            d.setHeightsDelayLOD(x0, z0, block);
            us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        print("terrain.edit3x3", stats(us).median, "us");
    }
    return 0;
}
