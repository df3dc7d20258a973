// Scene load, steady-state frame and allocations per frame, printed as `name: value unit`.
#include "CountingAllocator.h"
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/scene_io/ContentSource.h"
#include "platform/scene_io/JsonText.h"
#include "platform/scene_io/SceneFileLoader.h"

namespace {
using Clock = std::chrono::steady_clock;

// The names given in describe() are the field keys makeScene() writes. The angle is not described,
// so it is plain run-time state starting at 0.
struct Spinner : tv::Behaviour {
    float speed = 1;
    float angle = 0;
    tv::Ref<tv::GameObject> target;
    static void describe(tv::Describe<Spinner>& d) {
        FIELD(d, speed);
        FIELD(d, target);
    }
    void update() override {
        angle += speed * float(time().deltaTime);
        // One subtraction is enough for small steps: at speed 2.5 and 60 frames a second the angle
        // grows by about 0.04 a frame.
        if (angle > 360) angle -= 360;
    }
};

// 2000 objects in 100 rigs of 20, 600 behaviours; `active` of them enabled.
std::string makeScene(int behaviours, int activeBehaviours) {
    // Builds the JSON by hand, with a comma before each element but the first. Part names repeat
    // from rig to rig, while rig names are unique, so a reference to a rig by name has one match.
    std::string s = R"({"name": "Bench", "objects": [)";
    int b = 0;
    for (int rig = 0; rig < 100; ++rig) {
        if (rig) s += ",";
        s += R"({"name": "Rig)" + std::to_string(rig) + R"(", "position": [1, 0, 2], "children": [)";
        for (int k = 0; k < 19; ++k) {
            if (k) s += ",";
            s += R"({"name": "Part)" + std::to_string(k) + R"(", "position": [0, 1, 0], "rotation": [0, 10, 0])";
            // Parts 0, 3, ... 18 give seven places a rig, 700 in all. With 600 behaviours, rigs 0
            // to 84 are filled (595), rig 85 takes the last five and the rest have none. With 500
            // active, the enabled ones end at the third in rig 71.
            if (k % 3 == 0 && b < behaviours) {
                bool on = b < activeBehaviours;
                s += R"(, "components": [{"type": "Spinner", "enabled": )" + std::string(on ? "true" : "false") +
                     R"(, "fields": {"speed": 2.5, "target": {"ref": "Rig)" + std::to_string(rig) + R"("}}}])";
                ++b;
            }
            s += "}";
        }
        s += "]}";
    }
    s += "]}";
    return s;
}

// Sorts its own copy, so the caller's samples keep their order. Needs at least one sample; 15 give
// the eighth smallest, and an even count gives the upper of the two middle ones.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}  // namespace

// Measures scene loading, then JSON parsing and restoring, then steady frames, all in one process.
// A scene, parse or restore failure in the timed loops ends the run with exit code 1 before that
// figure is printed.
int main() {
    tv::Engine engine;
    // Has to come before the first load, because the scene text names its components by this
    // string.
    engine.types().add<Spinner>("Spinner");
    tv::MemoryContent content;
    const std::string text = makeScene(600, 500);

    std::vector<double> loads;
    for (int i = 0; i < 15; ++i) {
        // The loader is made before the clock starts, and the scene goes out of scope after it
        // stops, so neither set-up nor teardown is in the figure.
        tv::SceneFileLoader loader(engine, content);
        std::vector<tv::LoadError> errors;
        auto t0 = Clock::now();
        auto scene = loader.loadText(text, "bench.json", "Bench", -1, errors);
        auto t1 = Clock::now();
        if (!scene) {
            std::fprintf(stderr, "bench scene failed: %s\n", errors.empty() ? "?" : errors[0].text().c_str());
            return 1;
        }
        loads.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::printf("scene.load2000: %.2f ms\n", median(loads));

    // The biggest content file, the rig prefab every level instantiates, parsed on its own.
    tv::DirectoryContent files(TV_CONTENT_DIR);
    // When the file cannot be read, the three rig figures are left out and the run goes on to the
    // frames.
    if (std::optional<std::string> rig = files.read("prefabs/tractor_rig.json")) {
        std::vector<double> parses;
        long parseAllocs = 0;
        for (int i = 0; i < 15; ++i) {
            tv::JsonDoc doc;
            tv::LoadError err;
            // The document and error objects already exist here, so the difference covers the
            // parse alone. The last of the 15 runs gives the printed count.
            const long before = tv::bench::allocationCount();
            auto t0 = Clock::now();
            const bool ok = tv::JsonText::parse(*rig, doc, err);
            auto t1 = Clock::now();
            parseAllocs = tv::bench::allocationCount() - before;
            if (!ok) {
                std::fprintf(stderr, "rig prefab: %s\n", err.message.c_str());
                return 1;
            }
            parses.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        std::printf("json.parse.rig: %.3f ms\n", median(parses));
        std::printf("json.parse.rig.allocations: %ld count\n", parseAllocs);
        // What a later start does instead: the text's hash checked and the kept document read back.
        tv::JsonDoc parsed;
        tv::LoadError err;
        tv::JsonText::parse(*rig, parsed, err);
        // The kept form is made with the text's hash and length, and restore() below is given the
        // same pair.
        const std::string kept = parsed.persisted(tv::JsonDoc::hashText(*rig), rig->size());
        std::vector<double> restores;
        for (int i = 0; i < 15; ++i) {
            tv::JsonDoc doc;
            auto t0 = Clock::now();
            // The hash is computed inside the timed span, so the figure includes a pass over the
            // whole text.
            const bool ok = tv::JsonDoc::restore(kept, tv::JsonDoc::hashText(*rig), rig->size(), doc);
            auto t1 = Clock::now();
            if (!ok) {
                std::fprintf(stderr, "rig prefab: the kept document does not read back\n");
                return 1;
            }
            restores.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        }
        std::printf("json.restore.rig: %.3f ms\n", median(restores));
    }

    tv::SceneFileLoader loader(engine, content);
    std::vector<tv::LoadError> errors;
    engine.setScene(loader.loadText(text, "bench.json", "Bench", -1, errors));
    engine.runFrames(120, 1.0 / 60);  // past starts and first-frame growth

    const int kFrames = 2000;
    std::vector<double> frames;
    // Room for all samples is taken before the count starts; otherwise the vector's own growth
    // would show up as frame allocations.
    frames.reserve(kFrames);
    long allocBefore = tv::bench::allocationCount();
    for (int i = 0; i < kFrames; ++i) {
        auto t0 = Clock::now();
        engine.frame(1.0 / 60);
        frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
    }
    long allocs = tv::bench::allocationCount() - allocBefore;
    std::printf("frame.behaviours500: %.2f us\n", median(frames));
    // A mean, unlike the median time above, so allocations made in only a few frames still show:
    // 500 over 2000 frames prints 0.25.
    std::printf("frame.allocations: %.2f count\n", double(allocs) / kFrames);
    return 0;
}
