// Raycast wheels on a 3 t body: suspension, holding, braking, drive, lock, steering, pose, ground.
#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/detail/Internal.h"

#include <algorithm>

using namespace tv;
using namespace tvtest;

namespace {

struct WheelTest : PhysicsFixture {};

float sumLoads(const Vehicle& v) {
    float s = 0;
    for (auto* w : v.wheels) {
        WheelHit h;
        if (w->getGroundHit(h)) s += h.force;
    }
    return s;
}

// Gravity tilted instead of the ground: the same as a slope, and exact.
Vec3 slopeGravity(float degrees, Vec3 downhill) {
    float a = degrees * kDeg2Rad;
    return Vec3(0, -kG * std::cos(a), 0) + glm::normalize(downhill) * (kG * std::sin(a));
}

}  // namespace

struct SagCase {
    float mass;
    float spring;  // 0: automatic
};

class SagTest : public PhysicsFixture, public testing::WithParamInterface<SagCase> {};

TEST_P(SagTest, LoadsCarryTheWeightAndCompressionIsLoadOverStiffness) {
    ground();
    Vehicle v = vehicle(Vec3(0, 0.1f, 0), GetParam().mass);
    for (auto* w : v.wheels) w->spring = GetParam().spring;
    seconds(4);
    const float weight = GetParam().mass * kG;
    EXPECT_NEAR(sumLoads(v), weight, 0.01f * weight);
    for (auto* w : v.wheels) {
        ASSERT_TRUE(w->isGrounded());
        WheelHit h;
        w->getGroundHit(h);
        const float expected = h.force / w->effectiveSpring();
        EXPECT_NEAR(w->compression(), expected, 0.05f * expected) << w->gameObject().name();
    }
    if (GetParam().spring == 0) {
        // The automatic spring is sized for a 0.075 m static sag.
        EXPECT_NEAR(v.rl()->compression(), 0.075f, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, SagTest,
                         testing::Values(SagCase{3000, 0}, SagCase{1200, 0}, SagCase{3000, 150000}));

struct HoldCase {
    const char* name;
    Vec3 downhill;   // in the vehicle's axes: z along it, x across
    float degrees;
    bool trolley;
};

class HoldTest : public PhysicsFixture, public testing::WithParamInterface<HoldCase> {};

TEST_P(HoldTest, BrakedVehicleDoesNotCreep) {
    const HoldCase& c = GetParam();
    ground();
    Vehicle v = vehicle(Vec3(0, 0.05f, 0));
    v.setBrake(4000);
    Rigidbody* trolleyBody = nullptr;
    if (c.trolley) {
        // An unbraked two-wheeled trolley on a hitch behind the tractor.
        GameObject* t = box("Trolley", Vec3(0, 0.05f, -4.2f), Vec3(1.8f, 0.6f, 3.0f), 0);
        t->getComponent<BoxCollider>()->center = Vec3(0, 1.0f, 0);
        trolleyBody = t->addComponent<Rigidbody>();
        trolleyBody->mass = 1500;
        trolleyBody->sleepThreshold = 0;
        trolleyBody->setCenterOfMass(Vec3(0, 0.9f, 0));
        for (float x : {-0.9f, 0.9f}) {
            GameObject* wo = scene->createObject("TW", t);
            wo->transform().setLocalPosition(Vec3(x, 0.45f, 0));
            auto* w = wo->addComponent<WheelCollider>();
            w->radius = 0.45f;
        }
        auto* hinge = t->addComponent<HingeJoint>();
        hinge->anchor = Vec3(0, 0.8f, 2.1f);
        hinge->axis = Vec3(1, 0, 0);
        hinge->connectedBody = v.body;
    }
    world().setGravity(slopeGravity(c.degrees, c.downhill));
    seconds(3);  // settle onto the springs
    const Vec3 p0 = v.body->position();
    const Vec3 t0 = trolleyBody ? trolleyBody->position() : Vec3(0);
    seconds(30);
    EXPECT_LT(glm::length(v.body->position() - p0), 0.001f) << c.name;
    if (trolleyBody) {
        EXPECT_LT(glm::length(trolleyBody->position() - t0), 0.001f) << c.name;
    }
    for (auto* w : v.wheels) EXPECT_EQ(w->rpm(), 0.f);
}

INSTANTIATE_TEST_SUITE_P(Slopes, HoldTest,
                         testing::Values(HoldCase{"uphill8", {0, 0, -1}, 8, false},
                                         HoldCase{"side5", {1, 0, 0}, 5, false},
                                         HoldCase{"trolley8", {0, 0, -1}, 8, true}),
                         [](const auto& i) { return std::string(i.param.name); });

namespace {
struct Stop {
    float distance = 0;
    float startSpeed = 0;
    float endRpm = 0;
};

// Sends a settled vehicle off at `speed` m/s, lets the wheels spin up to the ground (they start at
// rest, so they skid for a few steps), then brakes with `brake` per wheel (and `motor` on the rear wheels) until it stops.
Stop brakeToStop(PhysicsFixture& f, double step, float brake, float motor, float speed) {
    f.start(step);
    f.ground();
    Vehicle v = f.vehicle(Vec3(0, 0.05f, 0));
    f.seconds(1.5);
    v.body->setVelocity(Vec3(0, 0, speed));
    f.seconds(0.5);
    Stop out;
    const float z0 = v.body->position().z;
    out.startSpeed = v.forwardSpeed();
    v.setBrake(brake);
    v.setMotor(0, motor);
    for (int i = 0; i < int(20 / step) && v.forwardSpeed() > 0.01f; ++i) f.steps(1);
    out.endRpm = v.rl()->rpm();
    out.distance = v.body->position().z - z0;
    return out;
}
}  // namespace

TEST_F(WheelTest, BrakingDistanceMatchesTorqueAndIsStepIndependent) {
    const float brake = 1500, m = 3000, r = 0.5f, wheelInertia = 0.5f * 40 * r * r;
    const Stop s50 = brakeToStop(*this, 0.02, brake, 0, 40 / 3.6f);
    // Body and wheel spin energy against four brakes and the rolling resistance (0.03 of the load).
    const float v = s50.startSpeed;
    const float expected = (m + 4 * wheelInertia / (r * r)) * v * v / (2 * (4 * brake / r + 0.03f * m * kG));
    EXPECT_NEAR(s50.distance, expected, 0.02f * expected);
    EXPECT_LT(std::abs(s50.endRpm), 0.1f);
    const Stop s100 = brakeToStop(*this, 0.01, brake, 0, 40 / 3.6f);
    EXPECT_NEAR(s100.distance, s50.distance, 0.02f * s50.distance);
    // Throttle held against the brake still stops the vehicle, only later.
    const Stop throttle = brakeToStop(*this, 0.02, brake, 800, 40 / 3.6f);
    EXPECT_GT(throttle.distance, s50.distance * 1.1f);
    EXPECT_LT(throttle.distance, s50.distance * 3.f);
}

TEST_F(WheelTest, RpmTracksGroundSpeedAndACapHolds) {
    ground();
    Vehicle v = vehicle(Vec3(0, 0.05f, 0));
    // A gear with a 40 km/h cap, as gameplay writes it: torque below the cap, none at or above.
    auto* gear = v.object->addComponent<FixedHook>();
    float torque = 1500;
    gear->fn = [&] {
        float kmh = kmhFromRpm(*v.rl());
        v.setMotor(0, kmh < 40 ? torque : 0);
    };
    seconds(12);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 150; ++i) {
        steps(1);
        const float ground = v.forwardSpeed() * 3.6f;
        EXPECT_NEAR(kmhFromRpm(*v.rl()), ground, std::max(0.01f * ground, 0.05f));
        lo = std::min(lo, ground);
        hi = std::max(hi, ground);
    }
    EXPECT_GT(lo, 39.f);
    EXPECT_LT(hi, 41.f);
    // Let go and brake: once stopped the wheels read (almost) nothing.
    torque = 0;
    v.setBrake(3000);
    seconds(5);
    EXPECT_LT(glm::length(v.body->velocity()), 0.01f);
    for (auto* w : v.wheels) EXPECT_LT(std::abs(w->rpm()), 0.1f);
}

TEST_F(WheelTest, BrakeAboveGripLocksAndTorqueAboveGripSpins) {
    ground();
    Vehicle v = vehicle(Vec3(0, 0.05f, 0));
    seconds(1.5);
    v.body->setVelocity(Vec3(0, 0, 10));
    steps(2);
    // Rear load ~7.4 kN, grip 0.9: the wheel locks above ~3.3 kN·m.
    v.setBrake(20000);
    steps(10);
    ASSERT_GT(v.forwardSpeed(), 5.f);  // still sliding
    for (auto* w : v.wheels) EXPECT_EQ(w->rpm(), 0.f) << w->gameObject().name();

    start();
    ground();
    Vehicle d = vehicle(Vec3(0, 0.05f, 0));
    seconds(1.5);
    d.setMotor(0, 8000);
    steps(25);
    const float tread = d.rl()->rpm() * 6.2831853f / 60 * d.rl()->radius;
    EXPECT_GT(tread, 2 * d.forwardSpeed());
    EXPECT_GT(d.forwardSpeed(), 0.5f);  // it still moves off, on the grip it has
}

TEST_F(WheelTest, PositiveSteeringTurnsRight) {
    ground();
    Vehicle v = vehicle(Vec3(0, 0.05f, 0));
    seconds(1.5);
    v.body->setVelocity(Vec3(0, 0, 5));
    v.setSteer(20);
    auto* keep = v.object->addComponent<FixedHook>();
    keep->fn = [&] { v.setMotor(0, v.forwardSpeed() < 5 ? 600.f : 0.f); };
    seconds(1.5);
    EXPECT_GT(v.body->position().x, 0.3f);
    const float heading = toEuler(v.body->rotation()).y;
    EXPECT_GT(heading, 5.f);
    EXPECT_LT(heading, 180.f);
}

TEST_F(WheelTest, WheelPoseSitsOnTheContactAndSpinsWithTheGround) {
    ground();
    Vehicle v = vehicle(Vec3(0, 0.05f, 0));
    seconds(3);
    for (auto* w : v.wheels) {
        WheelHit h;
        ASSERT_TRUE(w->getGroundHit(h));
        Vec3 p;
        Quat q;
        w->getWorldPose(p, q);
        EXPECT_LT(glm::length(p - (h.point + h.normal * w->radius)), 0.001f);
    }
    // Rolling at a steady speed, the pose turns v * dt / r about the axle each step.
    v.body->setVelocity(Vec3(0, 0, 4));
    steps(5);
    auto spin = [&] {
        Vec3 p;
        Quat q;
        v.fl()->getWorldPose(p, q);
        Quat local = glm::inverse(v.body->rotation()) * q;  // no steering here
        return 2 * std::atan2(local.x, local.w);
    };
    float a0 = spin();
    steps(1);
    float a1 = spin();
    float turned = std::remainder(a1 - a0, 6.2831853f);
    float expected = v.forwardSpeed() * float(fixedStep) / v.fl()->radius;
    EXPECT_NEAR(turned, expected, 0.02f * expected);
}

TEST_F(WheelTest, GroundHitNamesADynamicBoxAndPushesIt) {
    // A slippery floor, so the box moves freely when the wheels push it.
    ground(0);
    GameObject* plate = box("Plate", Vec3(0, 0.25f, 0), Vec3(6, 0.5f, 8), 2000);
    auto* plateBody = plate->getComponent<Rigidbody>();
    plateBody->sleepThreshold = 0;
    Vehicle v = vehicle(Vec3(0, 0.55f, 0), 1000);
    seconds(1.5);
    for (auto* w : v.wheels) {
        WheelHit h;
        ASSERT_TRUE(w->getGroundHit(h));
        EXPECT_EQ(h.collider, plate->getComponent<BoxCollider>());
    }
    v.setMotor(0, 600);
    seconds(0.5);
    EXPECT_GT(v.body->velocity().z, 0.2f);
    EXPECT_LT(plateBody->velocity().z, -0.05f);  // the reaction went into the plate
}

TEST_F(WheelTest, TriggerUnderAWheelDoesNotHoldItUp) {
    ground();
    GameObject* zone = box("Zone", Vec3(0, 0.2f, 1.3f), Vec3(4, 1.5f, 1.5f), 0, true);
    (void)zone;
    Vehicle v = vehicle(Vec3(0, 0.05f, 0));
    seconds(3);
    WheelHit h;
    ASSERT_TRUE(v.fl()->getGroundHit(h));
    EXPECT_EQ(h.collider, scene->find("Ground")->getComponent<BoxCollider>());
    EXPECT_NEAR(h.point.y, 0.f, 0.001f);
}

TEST_F(WheelTest, OffTheGroundTheHitRecordIsLeftAsItWas) {
    ground();
    Vehicle v = vehicle(Vec3(0, 0.05f, 0));
    seconds(2);
    WheelHit h;
    ASSERT_TRUE(v.rl()->getGroundHit(h));
    const Vec3 contact = h.point;
    // Lifted clear: no contact, and the record keeps the last one.
    v.body->setPosition(Vec3(0, 5, 0));
    steps(1);
    EXPECT_FALSE(v.rl()->isGrounded());
    EXPECT_FALSE(v.rl()->getGroundHit(h));
    EXPECT_EQ(h.point, contact);
}

TEST_F(WheelTest, VehiclesSolvedTogetherMoveExactlyAsEachDoesAlone) {
    // Twelve vehicles side by side, each doing something else; the third stands on a loose plate,
    // which its wheels push, so the two before it are solved apart from the nine after it (eight
    // together, then one alone).
    struct Drive {
        float front, rear, steer, brake;
    };
    const Drive drives[] = {
        {0, 800, 0, 0}, {300, 300, 10, 0}, {0, 600, 0, 0}, {0, 0, 0, 500}, {0, 1500, -15, 0}, {0, 800, 25, 0}, {0, 0, 0, 0},
    };
    constexpr int kCount = 12, kOnPlate = 2;
    struct End {
        Vec3 pos, vel, spin;
        Quat rot;
        float rpm;
    };
    auto place = [&](int i) {
        const Vec3 at(float(i) * 10 - 60, 0.05f, 0);
        if (i == kOnPlate) {
            GameObject* plate = box("Plate", Vec3(at.x, 0.25f, 0), Vec3(6, 0.5f, 8), 2000);
            plate->getComponent<Rigidbody>()->sleepThreshold = 0;
        }
        const Drive& d = drives[size_t(i) % std::size(drives)];
        Vehicle v = vehicle(at + Vec3(0, i == kOnPlate ? 0.5f : 0, 0), i < 7 ? 3000.f : 1800.f);
        v.setMotor(d.front, d.rear);
        v.setSteer(i < 7 ? d.steer : -d.steer);
        v.setBrake(d.brake);
        return v;
    };
    auto end = [](const Vehicle& v) {
        return End{v.body->position(), v.body->velocity(), v.body->angularVelocity(), v.body->rotation(), v.rl()->rpm()};
    };

    ground(0.5f);
    std::vector<Vehicle> all;
    for (int i = 0; i < kCount; ++i) all.push_back(place(i));
    seconds(1.5);
    std::vector<End> together;
    for (const Vehicle& v : all) together.push_back(end(v));
    EXPECT_GT(together[0].vel.z, 1.f) << "the first one drives off";
    EXPECT_GT(together[kOnPlate].vel.z, 0.2f) << "the one on the plate drives too";

    for (int i = 0; i < kCount; ++i) {
        start();
        ground(0.5f);
        const Vehicle v = place(i);
        seconds(1.5);
        const End alone = end(v);
        EXPECT_EQ(alone.pos, together[size_t(i)].pos) << i;
        EXPECT_EQ(alone.rot, together[size_t(i)].rot) << i;
        EXPECT_EQ(alone.vel, together[size_t(i)].vel) << i;
        EXPECT_EQ(alone.spin, together[size_t(i)].spin) << i;
        EXPECT_EQ(alone.rpm, together[size_t(i)].rpm) << i;
    }
}

TEST_F(WheelTest, RaysCastAmongGatheredLeavesFindExactlyWhatEachFindsAlone) {
    // Slabs whose tops meet and overlap at one height (a ray there finds two hits at once: the
    // same one must win), a step, a sphere, a capsule (Bullet's own test), a trigger, a loose box.
    ground();
    for (int i = 0; i < 6; ++i) box("Slab", Vec3(float(i) * 2.5f - 6, 0.1f, 0), Vec3(3, 0.2f, 3), 0);
    box("Step", Vec3(0, 0.3f, 3), Vec3(4, 0.6f, 2), 0);
    box("Loose", Vec3(3, 0.5f, -3), Vec3(1, 1, 1), 200);
    box("Zone", Vec3(-3, 0.5f, 3), Vec3(2, 1, 2), 0, true);
    scene->createObject("Ball")->addComponent<SphereCollider>()->radius = 0.6f;
    scene->find("Ball")->transform().setPosition(Vec3(-4, 0.3f, -3));
    GameObject* pipe = scene->createObject("Pipe");
    pipe->transform().setPosition(Vec3(5, 0.3f, 3));
    pipe->addComponent<CapsuleCollider>()->direction = 0;
    Vehicle v = vehicle(Vec3(0, 0.05f, -6));
    steps(2);
    detail::WorldImpl& w = world().impl();
    ASSERT_TRUE(w.bodyByObject.count(v.object));
    const detail::BodyRec* self = w.bodyByObject.at(v.object);

    // Bundles of four rays, as a vehicle's wheels cast them, placed and tilted over the scene.
    uint32_t seed = 12345;
    auto rnd = [&](float lo, float hi) {
        seed = seed * 1664525u + 1013904223u;
        return lo + (hi - lo) * float(seed >> 8) / float(1 << 24);
    };
    int hits = 0, onEdges = 0;
    for (int bundle = 0; bundle < 300; ++bundle) {
        const Vec3 centre(rnd(-8, 8), rnd(0.3f, 1.5f), rnd(-7, 5));
        const Quat tilt = angleAxis(rnd(0, 360), kUp) * angleAxis(rnd(-20, 20), kRight);
        // Every tenth bundle lines up with the slabs' meeting edges.
        const bool edge = bundle % 10 == 0;
        btVector3 from[4], to[4], lo(1e9f, 1e9f, 1e9f), hi(-1e9f, -1e9f, -1e9f);
        for (int k = 0; k < 4; ++k) {
            const Vec3 at = edge ? Vec3(-4.75f + 2.5f * float(k), centre.y, rnd(-1, 1))
                                 : centre + tilt * Vec3(k % 2 ? 0.95f : -0.95f, 0, k < 2 ? 1.3f : -1.3f);
            from[k] = detail::toBt(at);
            to[k] = from[k] - detail::toBt(edge ? Vec3(0, 1.8f, 0) : tilt * Vec3(0, 1.8f, 0));
            lo.setMin(from[k]), lo.setMin(to[k]), hi.setMax(from[k]), hi.setMax(to[k]);
        }
        detail::RayQuery q;
        q.self = bundle % 2 ? self : nullptr;
        q.fromInside = bundle % 3 != 0;
        q.hitTriggers = bundle % 5 == 0;
        w.gatherRayLeaves(lo, hi, q);
        for (int k = 0; k < 4; ++k) {
            detail::RayHit alone, together;
            const bool a = w.castRay(from[k], to[k], q, alone);
            const bool t = w.castRayAmongLeaves(from[k], to[k], q, together);
            ASSERT_EQ(a, t) << "bundle " << bundle << " ray " << k;
            if (!a) continue;
            ++hits;
            onEdges += edge;
            EXPECT_EQ(alone.object, together.object) << "bundle " << bundle << " ray " << k;
            EXPECT_EQ(alone.child, together.child);
            EXPECT_EQ(alone.fraction, together.fraction);
            EXPECT_EQ(alone.point, together.point);
            EXPECT_EQ(alone.normal, together.normal);
        }
    }
    EXPECT_GT(hits, 600) << "most rays land on something";
    EXPECT_GT(onEdges, 100) << "the rays on the slabs' meeting edges land";
}
