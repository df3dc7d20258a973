/*
 * Builds the small scenes the physics tests run in and writes down the events their objects
 * receive. start() makes a fresh engine and scene, and the builders add their objects to that
 * scene, so a test calls them after start(), which SetUp() already runs once with the default
 * step. Each logged event carries the world's step count, so a test can check when it came as well
 * as how often.
 */
#include "PhysicsFixture.h"

namespace tvtest {

void EventLog::onTriggerEnter(Collider& o) { entries.push_back({"enter", &o, step(), 0, o.gameObject().tag()}); }
void EventLog::onTriggerStay(Collider& o) { entries.push_back({"stay", &o, step(), 0, o.gameObject().tag()}); }
void EventLog::onTriggerExit(Collider& o) { entries.push_back({"exit", &o, step(), 0, o.gameObject().tag()}); }
void EventLog::onCollisionEnter(const Collision& c) {
    entries.push_back({"collision", c.collider, step(), c.relativeSpeed, c.tag()});
}

void PhysicsFixture::start(double step) {
    // desc() reads fixedStep, so it is set before the engine is made; steps() and seconds() use
    // the same value.
    fixedStep = step;
    scene = nullptr;
    engine = std::make_unique<Engine>(desc());
    registerPhysicsTypes(engine->types());
    engine->types().add<EventLog>("EventLog");
    scene = &engine->newScene("physics");
}

GameObject* PhysicsFixture::ground(float friction) {
    GameObject* g = scene->createObject("Ground");
    // The slab is 1 m thick, so centring it at -0.5 puts its top face at y = 0.
    g->transform().setPosition(Vec3(0, -0.5f, 0));
    auto* box = g->addComponent<BoxCollider>();
    box->size = Vec3(400, 1, 400);
    box->friction = friction;
    return g;
}

GameObject* PhysicsFixture::box(const char* name, Vec3 pos, Vec3 size, float mass, bool trigger) {
    GameObject* o = scene->createObject(name);
    o->transform().setPosition(pos);
    auto* c = o->addComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    // With a mass of 0 the box gets a collider and no Rigidbody, so getComponent<Rigidbody>() has
    // nothing to find on it.
    if (mass > 0) o->addComponent<Rigidbody>()->mass = mass;
    return o;
}

Vehicle PhysicsFixture::vehicle(Vec3 pos, float mass, float radius) {
    Vehicle v;
    v.object = scene->createObject("Tractor");
    v.object->setTag("Player");
    v.object->transform().setPosition(pos);
    auto* chassis = v.object->addComponent<BoxCollider>();
    chassis->center = Vec3(0, 1.1f, 0);
    chassis->size = Vec3(1.6f, 0.8f, 3.4f);
    v.body = v.object->addComponent<Rigidbody>();
    v.body->mass = mass;
    v.body->setCenterOfMass(Vec3(0, 0.8f, 0));
    v.body->sleepThreshold = 0;  // tests measure drift; a sleeping body would hide it
    // Front is +z, and the order must match fl(), fr(), rl() and rr().
    const Vec3 at[4] = {{-0.95f, radius, 1.3f}, {0.95f, radius, 1.3f}, {-0.95f, radius, -1.3f}, {0.95f, radius, -1.3f}};
    const char* names[4] = {"FLWC", "FRWC", "BLWC", "BRWC"};
    for (int i = 0; i < 4; ++i) {
        GameObject* w = scene->createObject(names[i], v.object);
        w->transform().setLocalPosition(at[i]);
        v.wheels[i] = w->addComponent<WheelCollider>();
        v.wheels[i]->radius = radius;
        v.wheels[i]->mass = 40;
    }
    return v;
}

}  // namespace tvtest
