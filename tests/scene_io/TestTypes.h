#pragma once
// Small component types the scene loader tests register in a fresh engine.
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Reflect.h"
#include "platform/core/Scene.h"

namespace tv::test {

struct TestMesh : Asset {};

class Wheel : public Behaviour {
public:
    float radius = 0.5f;
    static void describe(Describe<Wheel>& d) { FIELD(d, radius); }
};

class BigWheel : public Wheel {
public:
    static void describe(Describe<BigWheel>& d) { FIELD(d, radius); }
};

// Fields are referenced through this unregistered base, so the loader has to find a subclass.
class Sensor : public Behaviour {
public:
    int reading = 0;
};
class Radar : public Sensor {
public:
    static void describe(Describe<Radar>& d) { FIELD(d, reading); }
};

enum class Mode { Off, Soft, Hard };

class Brakes : public Behaviour {
public:
    Ref<Wheel> BLWC;
    Ref<Wheel> BRWC;
    Ref<Sensor> sensor;
    Ref<GameObject> target;
    float brake = 0;
    int gear = 0;
    bool on = false;
    std::string label;
    Vec3 offset{0};
    Quat turn{1, 0, 0, 0};
    Color tint;
    Mode mode = Mode::Off;
    std::vector<int> ratios;
    std::vector<Ref<Wheel>> wheels;
    TestMesh* mesh = nullptr;

    // What the handlers received.
    int pressed = 0;
    int picked = -1;
    bool toggled = false;
    std::string said;
    GameObject* looked = nullptr;

    void onpressed() { ++pressed; }
    void setBrake(float b) { brake = b; }
    void pick(int i) { picked = i; }
    void toggle(bool b) { toggled = b; }
    void say(std::string s) { said = std::move(s); }
    void look(GameObject* o) { looked = o; }

    static void describe(Describe<Brakes>& d) {
        FIELD(d, BLWC);
        FIELD(d, BRWC);
        FIELD(d, sensor);
        FIELD(d, target);
        FIELD(d, brake);
        FIELD(d, gear);
        FIELD(d, on);
        FIELD(d, label);
        FIELD(d, offset);
        FIELD(d, turn);
        FIELD(d, tint);
        ENUM_FIELD(d, mode, "Off", "Soft", "Hard");
        FIELD(d, ratios);
        FIELD(d, wheels);
        FIELD(d, mesh);
        HANDLER(d, onpressed);
        HANDLER(d, setBrake);
        HANDLER(d, pick);
        HANDLER(d, toggle);
        HANDLER(d, say);
        HANDLER(d, look);
    }
};

class Button : public Behaviour {
public:
    EventList onClick;
    static void describe(Describe<Button>& d) { FIELD(d, onClick); }
};

// Records what it saw when it woke, to show fields are set before any hook runs.
class Probe : public Behaviour {
public:
    Ref<Wheel> wheel;
    float value = 0;
    static inline int awakeCalls = 0;
    bool sawWheelAtAwake = false;
    float valueAtAwake = -1;
    void awake() override {
        ++awakeCalls;
        sawWheelAtAwake = wheel != nullptr;
        valueAtAwake = value;
    }
    static void describe(Describe<Probe>& d) {
        FIELD(d, wheel);
        FIELD(d, value);
    }
};

// Cannot work without its wheel: the scene must set it.
class Axle : public Behaviour {
public:
    Ref<Wheel> wheel;
    std::vector<Ref<Wheel>> spares;
    static void describe(Describe<Axle>& d) {
        FIELD(d, wheel).required();
        FIELD(d, spares);
    }
};

// Registers the types above and a few meshes in `engine`.
void registerTestTypes(Engine& engine);

// Shortcuts for tests: component of type T on the object at `path`.
template <class T>
T* componentAt(Scene& scene, std::string_view path) {
    GameObject* o = scene.findPath(path);
    return o ? o->getComponent<T>() : nullptr;
}

}  // namespace tv::test
