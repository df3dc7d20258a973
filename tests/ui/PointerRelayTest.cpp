/*
 * Drives fingers over widgets that carry a PointerEventRelay and checks which events reach its
 * listeners. Listeners come in two sorts: functions added with addEntry(), which receive the
 * event, and scene bindings, whose handlers can look it up through ui->currentPointerEvent() while
 * they run. Pushed finger events are delivered in frame(), in the order they were pushed, whereas
 * ui->press() and ui->release() act at once.
 */
#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/PointerEventRelay.h"

namespace tv::test {
namespace {

TEST_F(UiFixture, RelayEntriesGetDownDragAndUpWithTheEvent) {
    GameObject* wheel = rect(canvas, "SteeringWheel", {0, 0}, {200, 200});
    auto* relay = add<PointerEventRelay>(wheel);
    struct Seen {
        PointerEventKind kind;
        PointerEventData e;
    };
    std::vector<Seen> seen;
    // k is captured by value because the loop variable is gone by the time an event arrives; seen
    // outlives the frames and is captured by reference.
    for (PointerEventKind k : {PointerEventKind::Down, PointerEventKind::Drag, PointerEventKind::Up})
        relay->addEntry(k, [&seen, k](const PointerEventData& e) { seen.push_back({k, e}); });

    fingerDown(5, {600, 400});
    frame();
    fingerMove(5, {650, 420});
    frame();
    // A move and a lift in one frame still give a Drag and then an Up, which makes four events.
    // The Up has its own position, while pressPosition stays where the finger landed.
    fingerMove(5, {700, 380});
    fingerUp(5, {705, 380});
    frame();

    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].kind, PointerEventKind::Down);
    EXPECT_EQ(seen[0].e.position, Vec2(600, 400));
    EXPECT_EQ(seen[0].e.pointerId, 0);  // the first finger
    EXPECT_EQ(seen[0].e.pointerPress, wheel);
    EXPECT_EQ(seen[1].kind, PointerEventKind::Drag);
    // 650 - 600 and 420 - 400: the delta is counted from the previous position.
    EXPECT_EQ(seen[1].e.delta, Vec2(50, 20));
    EXPECT_TRUE(seen[1].e.dragging);
    EXPECT_EQ(seen[2].kind, PointerEventKind::Drag);
    EXPECT_EQ(seen[2].e.position, Vec2(700, 380));
    EXPECT_EQ(seen[3].kind, PointerEventKind::Up);
    EXPECT_EQ(seen[3].e.position, Vec2(705, 380));
    EXPECT_EQ(seen[3].e.pressPosition, Vec2(600, 400));
}

TEST_F(UiFixture, RelaySceneBindingsCanReadTheCurrentEvent) {
    GameObject* view = rect(canvas, "OrbitArea", {0, 0}, {400, 300});
    auto* relay = add<PointerEventRelay>(view);
    Recorder* rec = recorder();
    relay->pointerDown.push_back(bind(rec, "flag", true));
    relay->pointerUp.push_back(bind(rec, "flag", false));
    relay->pointerClick.push_back(bind(rec, "clicked"));

    // An event is current just for the length of a dispatch, so this is null before the first
    // press and null again after the last handler.
    EXPECT_EQ(ui->currentPointerEvent(), nullptr);
    fingerDown(1, {600, 300});
    frame();
    EXPECT_TRUE(rec->sawEvent);
    EXPECT_EQ(rec->lastEvent.position, Vec2(600, 300));
    // The lift at 610, 300 is still inside the area, so a click follows the Up, and the recorder's
    // copy holds the lift's position.
    fingerUp(1, {610, 300});
    frame();
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"flag", "flag", "clicked"}));
    EXPECT_EQ(rec->bools, (std::vector<bool>{true, false}));
    EXPECT_EQ(rec->lastEvent.position, Vec2(610, 300));
    EXPECT_EQ(ui->currentPointerEvent(), nullptr);
}

TEST_F(UiFixture, HeldBindingsRunEveryFrameWhilePressed) {
    // Arrow steering: the handler eases one step per call, so it is called every frame of the hold.
    GameObject* right = rect(canvas, "SteerRight", {0, 0}, {100, 100});
    auto* relay = add<PointerEventRelay>(right);
    Recorder* rec = recorder();
    relay->pointerHeld.push_back(bind(rec, "flag", true));
    relay->pointerUp.push_back(bind(rec, "released"));

    fingerDown(1, {640, 360});
    // The press frame counts, so five frames give five calls; the frame that takes the lift adds
    // none.
    frames(5);
    EXPECT_EQ(rec->bools.size(), 5u);
    fingerMove(1, {900, 100});  // sliding off keeps the hold, as for any press
    frame();
    EXPECT_EQ(rec->bools.size(), 6u);
    fingerUp(1, {900, 100});
    frames(3);
    EXPECT_EQ(rec->bools.size(), 6u);
    EXPECT_EQ(rec->calls.back(), "released");

    // A tap inside one frame never holds.
    fingerDown(2, {640, 360});
    fingerUp(2, {640, 360});
    frames(2);
    EXPECT_EQ(rec->bools.size(), 6u);
}

TEST_F(UiFixture, KindsARelayDoesNotBindPassToItsParent) {
    // A relay for drags only, on a child of a button: a tap still clicks the button.
    GameObject* go = rect(canvas, "Button", {0, 0}, {200, 200});
    auto* button = add<Button>(go);
    Recorder* rec = recorder();
    button->onClick.push_back(bind(rec, "clicked"));
    GameObject* knob = rect(go, "Knob", {0, 0}, {50, 50});
    auto* relay = add<PointerEventRelay>(knob);
    relay->drag.push_back(bind(rec, "amount", 1.f));

    // The finger lands on the knob, whose relay takes the one drag; press and lift have no
    // listener there and go to the button. The 10 px drag does not cancel the click.
    fingerDown(1, {640, 360});
    frame();
    fingerMove(1, {650, 360});
    frame();
    fingerUp(1, {650, 360});
    frame();
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"amount", "clicked"}));
}

TEST_F(UiFixture, EachFingerIsItsOwnPointerOnOneRelay) {
    GameObject* pad = rect(canvas, "Pad", {0, 0}, {600, 400});
    auto* relay = add<PointerEventRelay>(pad);
    std::vector<int> downs, ups;
    relay->addEntry(PointerEventKind::Down, [&](const PointerEventData& e) { downs.push_back(e.pointerId); });
    relay->addEntry(PointerEventKind::Up, [&](const PointerEventData& e) { ups.push_back(e.pointerId); });
    // Finger ids 100 and 200 become pointers 0 and 1 in the order they land, and each lift reports
    // the number its finger was given.
    fingerDown(100, {500, 300});
    fingerDown(200, {700, 300});
    frame();
    fingerUp(200, {700, 300});
    frame();
    fingerUp(100, {500, 300});
    frame();
    EXPECT_EQ(downs, (std::vector<int>{0, 1}));
    EXPECT_EQ(ups, (std::vector<int>{1, 0}));
}

TEST_F(UiFixture, AutomationPressesAnObjectWithoutHitTesting) {
    GameObject* go = rect(canvas, "Horn", {300, 0}, {100, 100});
    auto* relay = add<PointerEventRelay>(go);
    Recorder* rec = recorder();
    relay->pointerDown.push_back(bind(rec, "pressed"));
    relay->pointerUp.push_back(bind(rec, "released"));
    // Covered by another image: a finger could not reach it, a script can.
    GameObject* cover = rect(canvas, "Cover", {300, 0}, {200, 200});
    (void)cover;
    // Runs the handlers before it returns, with the pointer at the object's centre, 640 + 300. The
    // id it returns is what release() needs.
    const int id = ui->press(*go);
    ASSERT_GE(id, 0);
    EXPECT_TRUE(ui->pointerHeld(id));
    EXPECT_EQ(rec->lastEvent.position, Vec2(940, 360));
    frames(3);
    EXPECT_EQ(rec->calls, std::vector<std::string>{"pressed"});
    ui->release(id);
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"pressed", "released"}));
    EXPECT_FALSE(ui->pointerHeld(id));
}

}  // namespace
}  // namespace tv::test
