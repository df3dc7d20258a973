/*
 * Builds the scene that the UI tests run in and the Recorder that listens to their widgets.
 * SetUp() has to run first: it registers the Recorder type, in which bind() looks handlers up by
 * name, and creates the canvas. A bound handler then goes through note(), which logs its name and
 * the pointer event of the moment.
 */
#include "UiFixture.h"

namespace tv::test {

void Recorder::describe(Describe<Recorder>& d) {
    HANDLER(d, pressed);
    HANDLER(d, released);
    HANDLER(d, clicked);
    HANDLER(d, flag);
    HANDLER(d, amount);
    HANDLER(d, number);
}

void Recorder::note(const char* what) {
    calls.emplace_back(what);
    // The event is copied because it is current just while handlers run. Without one, the earlier
    // copy and flag stay as they were.
    if (auto* ui = scene().findSystem<UiSystem>(); ui && ui->currentPointerEvent()) {
        sawEvent = true;
        lastEvent = *ui->currentPointerEvent();
    }
}
void Recorder::pressed() { note("pressed"); }
void Recorder::released() { note("released"); }
void Recorder::clicked() { note("clicked"); }
void Recorder::flag(bool b) {
    note("flag");
    bools.push_back(b);
}
void Recorder::amount(float f) {
    note("amount");
    floats.push_back(f);
}
void Recorder::number(int i) {
    note("number");
    ints.push_back(i);
}

void UiFixture::SetUp() {
    recorderType = &engine.types().add<Recorder>("Recorder");
    scene = &engine.newScene("ui");
    input = &Input::of(engine);
    canvas = scene->createObject("Canvas");
    canvas->addComponent<Canvas>();
    ui = &scene->system<UiSystem>();
}

GameObject* UiFixture::rect(GameObject* parent, const char* name, Vec2 pos, Vec2 size, Vec2 anchor, Vec2 pivot) {
    GameObject* o = scene->createObject(name, parent);
    auto* rt = o->addComponent<RectTransform>();
    // With both anchors on one point, sizeDelta is the size itself and anchoredPosition the
    // pivot's offset from that point.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->sizeDelta = size;
    rt->anchoredPosition = pos;
    o->addComponent<UiImage>();
    return o;
}

Recorder* UiFixture::recorder() { return scene->createObject("Recorder")->addComponent<Recorder>(); }

EventBinding UiFixture::bind(Recorder* r, const char* handler, HandlerArg arg, bool dynamic) {
    EventBinding b;
    b.setTarget(r);
    b.handler = recorderType->findHandler(handler);
    // An unknown name fails the test here but does not stop it.
    EXPECT_NE(b.handler, nullptr) << handler;
    b.arg = std::move(arg);
    b.dynamic = dynamic;
    return b;
}

}  // namespace tv::test
