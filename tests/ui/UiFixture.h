#pragma once
// A live scene with one canvas and helpers to build widgets and drive fingers through the Input
// service, the way the window backend does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/Painter2D.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace tv::test {

// What a handler bound from a scene saw.
class Recorder : public Behaviour {
public:
    std::vector<std::string> calls;
    std::vector<bool> bools;
    std::vector<float> floats;
    std::vector<int> ints;
    // The pointer event current while the last handler ran.
    bool sawEvent = false;
    PointerEventData lastEvent;

    static void describe(Describe<Recorder>& d);
    void pressed();
    void released();
    void clicked();
    void flag(bool b);
    void amount(float f);
    void number(int i);

private:
    void note(const char* what);
};

// Records every draw call.
class RecordingPainter : public Painter2D {
public:
    struct SpriteCall {
        Sprite sprite;
        std::array<Vec2, 4> corners;
        Color tint;
    };
    struct TextCall {
        std::string text;
        Vec2 origin;
        float size;
        Color tint;
    };
    Vec2 screen{1280, 720};
    std::vector<SpriteCall> sprites;
    std::vector<TextCall> texts;

    Vec2 screenSize() const override { return screen; }
    void sprite(Sprite s, const std::array<Vec2, 4>& c, Color t) override { sprites.push_back({s, c, t}); }
    void text(std::string_view s, Vec2 o, float px, Color t) override { texts.push_back({std::string(s), o, px, t}); }
    // Every glyph half an em wide, one em tall.
    Vec2 measureText(std::string_view s, float px) override { return {float(s.size()) * px * 0.5f, px}; }
};

struct UiFixture : ::testing::Test {
    static constexpr double kDt = 1.0 / 60.0;
    Engine engine;
    Scene* scene = nullptr;
    Input* input = nullptr;
    UiSystem* ui = nullptr;
    GameObject* canvas = nullptr;
    const TypeInfo* recorderType = nullptr;

    void SetUp() override;
    // Screen size the UI lays out on (no render service here, so the input's).
    void setScreen(Vec2 s) { input->setScreenSize(s); }

    // A rectangle under `parent` with an UiImage (a raycast target).
    GameObject* rect(GameObject* parent, const char* name, Vec2 anchoredPos, Vec2 size, Vec2 anchor = Vec2(0.5f),
                     Vec2 pivot = Vec2(0.5f));
    template <class T>
    T* add(GameObject* o) {
        return o->addComponent<T>();
    }
    Recorder* recorder();
    EventBinding bind(Recorder* r, const char* handler, HandlerArg arg = {}, bool dynamic = false);

    void push(InputEventType t, int64_t id, Vec2 pos) { input->pushEvent(InputEvent{t, id, pos, Vec2(0), Vec3(0)}); }
    void fingerDown(int64_t id, Vec2 p) { push(InputEventType::FingerDown, id, p); }
    void fingerMove(int64_t id, Vec2 p) { push(InputEventType::FingerMove, id, p); }
    void fingerUp(int64_t id, Vec2 p) { push(InputEventType::FingerUp, id, p); }
    void key(int k, bool down) { push(down ? InputEventType::KeyDown : InputEventType::KeyUp, k, Vec2(0)); }
    void frame() { engine.frame(kDt); }
    void frames(int n) { engine.runFrames(n, kDt); }
};

}  // namespace tv::test
