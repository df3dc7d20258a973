// The same scripted drive gives the same state, bit for bit, however the frames fall.
#include <cstring>

#include "PhysicsFixture.h"

using namespace tv;
using namespace tvtest;

namespace {

// Folds bytes into 64 bits, xor then multiply, so the order of the bytes counts as well as their
// values. Floats go in as raw bits: 0 and -0 compare equal but hash differently.
struct Hash {
    uint64_t h = 1469598103934665603ull;
    void add(const void* p, size_t n) {
        auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    void add(Vec3 v) { add(&v, sizeof v); }
    void add(Quat q) { add(&q, sizeof q); }
    void add(uint64_t x) { add(&x, sizeof x); }
};

// Hashes every event its object receives, with the step it came in.
struct EventHash : Behaviour {
    Hash* hash = nullptr;
    // The step goes in first, so the same event one step later changes the hash. The kind sits
    // above bit 32, clear of an id that fits below it: kind 2 with id 7 adds (2 << 32) | 7. Runs
    // can match only if colliders get the same ids in each.
    void note(int kind, const Collider& c) {
        hash->add(uint64_t(scene().system<PhysicsWorld>().stepCount()));
        hash->add(uint64_t(kind) << 32 | c.id());
    }
    void onTriggerEnter(Collider& c) override { note(1, c); }
    void onTriggerStay(Collider& c) override { note(2, c); }
    void onTriggerExit(Collider& c) override { note(3, c); }
    void onCollisionEnter(const Collision& c) override {
        note(4, *c.collider);
        hash->add(&c.relativeSpeed, sizeof c.relativeSpeed);
    }
};

struct ReplayResult {
    uint64_t state = 0, events = 0;
    int eventCount = 0;
};

constexpr int kSteps = 3000;  // 60 s at 50 Hz

// Starts a fresh engine, builds the course, and runs frames until the script has seen kSteps fixed
// updates.
ReplayResult replay(PhysicsFixture& f, const std::vector<double>& frameTimes) {
    f.start(0.02);
    f.ground();
    Hash events;
    int eventCount = 0;
    // The listeners and the script point at locals of this function, so the frames have to run
    // before it returns.
    auto watch = [&](GameObject* o) { o->addComponent<EventHash>()->hash = &events; };
    // Gates stand at x = -6, 0 and 6 in two rows, z = 15 and 27; gate 4 is at x = 0, z = 27.
    for (int i = 0; i < 6; ++i) watch(f.box("Gate", Vec3(float(i % 3) * 6 - 6, 1, 15 + 12 * float(i / 3)), Vec3(3, 2, 1), 0, true));
    for (int i = 0; i < 5; ++i) watch(f.box("Bale", Vec3(float(i) * 2.5f - 5, 0.6f, 40), Vec3(1.2f), 120));
    watch(f.box("Wall", Vec3(0, 1, 70), Vec3(30, 2, 1), 0));
    Vehicle v = f.vehicle(Vec3(0, 0.05f, 0));
    v.body->interpolate = true;
    // Replaces the 0 that vehicle() sets, so sleeping is part of what must replay the same.
    v.body->sleepThreshold = 0.005f;
    watch(v.object);

    ReplayResult out;
    bool done = false;
    int fixedCalls = 0;
    auto* script = v.object->addComponent<FixedHook>();
    script->fn = [&] {
        const int k = fixedCalls++;
        // Calls 0 to 2999 drive and call 3000 takes the hashes. Doing it here, not after a frame,
        // pins it to one step, since a long frame can run several.
        if (k == kSteps) {
            Hash s;
            f.scene->forEachObject([&](GameObject& o) {
                if (auto* rb = o.getComponent<Rigidbody>()) {
                    s.add(rb->position());
                    s.add(rb->rotation());
                    s.add(rb->velocity());
                    s.add(rb->angularVelocity());
                }
            });
            for (auto* w : v.wheels) {
                float r = w->rpm();
                s.add(&r, sizeof r);
            }
            out.state = s.h;
            out.events = events.h;
            done = true;
            return;
        }
        // Throttle, steering and brakes by step number only.
        const int phase = (k / 250) % 4;
        // At k = 600 the phase is 2, so the rear wheels get -600, and the steering is 10 % 7 = 3,
        // giving 3 * 6 - 18 = 0 degrees.
        v.setMotor(0, phase == 3 ? 0.f : 1200.f * (phase == 2 ? -0.5f : 1.f));
        v.setBrake(phase == 3 ? 3000.f : 0.f);
        v.setSteer(float((k / 60) % 7) * 6 - 18);
    };
    // The cap ends the loop if fixed updates stop coming; the check below then fails.
    for (size_t i = 0; !done && i < 100000; ++i) f.engine->frame(frameTimes[i % frameTimes.size()]);
    EXPECT_TRUE(done);
    (void)eventCount;
    return out;
}

}  // namespace

struct ReplayTest : PhysicsFixture {};

TEST_F(ReplayTest, SameDriveSameBitsWhateverTheFrameTimes) {
    const ReplayResult a = replay(*this, {1.0 / 60});
    const ReplayResult b = replay(*this, {1.0 / 60});
    // The 0.1 s frame spans five steps, while 0.001 s is a twentieth of one.
    const ReplayResult c = replay(*this, {0.005, 0.031, 0.017, 0.05, 0.0123, 0.1, 0.001});
    EXPECT_EQ(a.state, b.state);
    EXPECT_EQ(a.events, b.events);
    EXPECT_EQ(a.state, c.state);
    EXPECT_EQ(a.events, c.events);
    // The drive did something worth comparing: it met gates and bales.
    EXPECT_NE(a.events, Hash().h);
}
