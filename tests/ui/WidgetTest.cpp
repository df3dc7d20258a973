/*
 * Plays fingers on buttons, axis buttons, sliders and toggles, and checks their state and the
 * bindings they run. The derived fixtures call UiFixture::SetUp() first, then add a widget and
 * bind it to a Recorder, whose lists show which handlers ran and with what values. Finger events
 * wait until frame() delivers them, so a down and an up pushed together make a whole tap in one
 * frame. Expected positions come from a 1280 by 720 screen with widgets placed from its centre.
 */
#include "UiFixture.h"
#include "platform/input/virtual/AxisButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace tv::test {
namespace {

struct ButtonFixture : UiFixture {
    GameObject* go = nullptr;
    Button* button = nullptr;
    Recorder* rec = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        go = rect(canvas, "Start", {0, 0}, {200, 100});  // x 540...740, y 310...410
        button = add<Button>(go);
        rec = recorder();
        button->onClick.push_back(bind(rec, "clicked"));
    }
};

TEST_F(ButtonFixture, ClickNeedsDownAndUpOnTheButton) {
    fingerDown(1, {600, 350});
    frame();
    EXPECT_TRUE(button->pressed());
    EXPECT_TRUE(rec->calls.empty());
    // Sliding within the button between down and up keeps the click.
    fingerMove(1, {700, 380});
    fingerUp(1, {700, 380});
    frame();
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(rec->calls, std::vector<std::string>{"clicked"});

    // Down on it, up elsewhere: released but no click.
    rec->calls.clear();
    fingerDown(2, {600, 350});
    frame();
    fingerUp(2, {100, 100});
    frame();
    EXPECT_FALSE(button->pressed());
    EXPECT_TRUE(rec->calls.empty());

    // Down elsewhere, up on it: nothing.
    fingerDown(3, {100, 100});
    frame();
    fingerUp(3, {600, 350});
    frame();
    EXPECT_TRUE(rec->calls.empty());
}

TEST_F(ButtonFixture, PressOnALabelGoesToTheButtonUnderIt) {
    GameObject* label = rect(go, "Label", {0, 0}, {100, 40});
    label->getComponent<UiImage>()->raycastTarget = true;  // hit, but it handles nothing itself
    // The label covers the button at this point. It has no handler of its own, so the press climbs
    // to the parent.
    fingerDown(1, {640, 360});
    fingerUp(1, {640, 360});
    frame();
    EXPECT_EQ(rec->calls, std::vector<std::string>{"clicked"});
}

TEST_F(ButtonFixture, TintShowsPressedAndDisabled) {
    UiImage* img = go->getComponent<UiImage>();
    fingerDown(1, {600, 350});
    frame();
    EXPECT_EQ(img->tint(), button->pressedColor);
    fingerUp(1, {600, 350});
    frame();
    EXPECT_EQ(img->tint(), button->normalColor);

    button->interactable = false;
    // Applies the tint of the new state at once, without a frame.
    button->refreshVisuals();
    EXPECT_EQ(img->tint(), button->disabledColor);
    fingerDown(1, {600, 350});
    fingerUp(1, {600, 350});
    frame();
    EXPECT_TRUE(rec->calls.size() == 1u) << "only the earlier click";
    EXPECT_FALSE(button->pressed());
}

TEST_F(ButtonFixture, HidingOrDestroyingAPressedButtonDropsThePress) {
    fingerDown(1, {600, 350});
    frame();
    // A frame passes while the button is hidden, which drops the press. Showing it again before
    // the finger lifts does not bring the press back.
    go->setActive(false);
    frame();
    go->setActive(true);
    fingerUp(1, {600, 350});
    frame();
    EXPECT_TRUE(rec->calls.empty());
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(ui->heldPointerCount(), 0);

    // Finger 2 is still down when the object is freed. After that frame go and button dangle, so
    // the checks below use the recorder alone.
    fingerDown(2, {600, 350});
    frame();
    scene->destroy(go);
    frame();  // gone at the end of this frame
    fingerMove(2, {610, 350});
    fingerUp(2, {610, 350});
    frame();  // must not touch the destroyed object
    EXPECT_TRUE(rec->calls.empty());
}

// The common pair-swap: a click hides its own button and shows its partner.
class Swap : public Behaviour {
public:
    // Both have to be set before a click arrives, since swapped() uses them unchecked.
    GameObject* self = nullptr;
    GameObject* other = nullptr;
    static void describe(Describe<Swap>& d) { HANDLER(d, swapped); }
    void swapped() {
        self->setActive(false);
        other->setActive(true);
    }
};

TEST_F(ButtonFixture, ClickHandlerThatHidesItsOwnButtonIsSafe) {
    // The partner has the same rectangle as the button, so the tap's position would hit it once it
    // is shown; a "released" in calls would give that away.
    GameObject* partner = rect(canvas, "Partner", {0, 0}, {200, 100});
    add<Button>(partner)->onClick.push_back(bind(rec, "released"));
    partner->setActive(false);
    auto* swap = scene->createObject("Swap")->addComponent<Swap>();
    swap->self = go;
    swap->other = partner;
    const TypeInfo& t = engine.types().add<Swap>("Swap");
    EventBinding b;
    b.setTarget(swap);
    b.handler = t.findHandler("swapped");
    // Goes in front of "clicked", so the button is already hidden when the remaining binding's
    // turn comes.
    button->onClick.insert(button->onClick.begin(), b);

    fingerDown(1, {600, 350});
    fingerUp(1, {600, 350});
    frame();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_TRUE(partner->activeSelf());
    // The rest of the hidden button's bindings still ran; the partner did not get the same tap.
    EXPECT_EQ(rec->calls, std::vector<std::string>{"clicked"});
    // One more frame, in case the tap were to reach the partner late.
    frame();
    EXPECT_EQ(rec->calls, std::vector<std::string>{"clicked"});
}

TEST_F(ButtonFixture, BindingsToDestroyedBehavioursReadEmptyAndTapsSkipThem) {
    // One target destroyed itself, one inside a destroyed subtree; the bindings after them still run.
    Recorder* gone = recorder();
    GameObject* holder = scene->createObject("Holder");
    Recorder* buried = scene->createObject("Buried", holder)->addComponent<Recorder>();
    // The order becomes gone, buried, rec: with the two doomed targets in front, rec is reached
    // just if they are skipped and the run goes on.
    button->onClick.insert(button->onClick.begin(), {bind(gone, "clicked"), bind(buried, "released")});
    scene->destroy(&gone->gameObject());
    scene->destroy(holder);
    frame();  // both freed at the end of this frame
    EXPECT_EQ(button->onClick[0].target(), nullptr);
    EXPECT_EQ(button->onClick[1].target(), nullptr);
    EXPECT_EQ(button->onClick[2].target(), rec);

    // Two taps, so the empty bindings are passed over more than once.
    for (int64_t finger : {1, 2}) {
        fingerDown(finger, {600, 350});
        fingerUp(finger, {600, 350});
        frame();
    }
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"clicked", "clicked"}));
}

TEST_F(UiFixture, TwoFingersHoldTwoAxisButtonsAtOnce) {
    VirtualAxis* vertical = input->virtualAxis("Vertical");
    VirtualAxis* horizontal = input->virtualAxis("Horizontal");
    GameObject* race = rect(canvas, "Race", {500, -200}, {120, 200});   // right side
    GameObject* right = rect(canvas, "Right", {-400, -250}, {120, 120}); // left side
    auto* raceAxis = add<AxisButton>(race);
    raceAxis->responseSpeed = 0;  // jump straight to the value
    auto* steer = add<AxisButton>(right);
    steer->axisName = "Horizontal";
    steer->responseSpeed = 6;
    // A return speed of 0 jumps back, as a response speed of 0 jumps to the value; hence the exact
    // 0 in the frame of the lift below.
    steer->returnSpeed = 0;
    const Vec2 racePos = race->getComponent<RectTransform>()->frame().toScreenPoint({0, 0});
    const Vec2 rightPos = right->getComponent<RectTransform>()->frame().toScreenPoint({0, 0});

    fingerDown(10, racePos);
    frame();
    EXPECT_FLOAT_EQ(vertical->value(), 1.f);
    fingerDown(11, rightPos);
    // 6 per second over 5 frames of 1/60 s gives 0.5; the next 5 frames reach 1.
    frames(5);
    EXPECT_FLOAT_EQ(vertical->value(), 1.f);
    EXPECT_NEAR(horizontal->value(), 0.5f, 1e-5);
    EXPECT_TRUE(raceAxis->pressed());
    EXPECT_TRUE(steer->pressed());

    // The steering finger slides off its button: still held until it lifts.
    fingerMove(11, {640, 360});
    frames(5);
    EXPECT_NEAR(horizontal->value(), 1.f, 1e-5);
    fingerUp(11, {640, 360});
    frame();
    EXPECT_EQ(horizontal->value(), 0.f);
    EXPECT_FLOAT_EQ(vertical->value(), 1.f);

    fingerUp(10, racePos);
    // returnSpeed keeps its default on this button, so the axis gets a second's worth of frames to
    // fall back to 0.
    frames(60);
    EXPECT_EQ(vertical->value(), 0.f);
}

TEST_F(UiFixture, AxisButtonPressedThisFrameCountsThisFrame) {
    VirtualAxis* vertical = input->virtualAxis("Vertical");
    GameObject* rev = rect(canvas, "Reverse", {0, 0}, {100, 100});
    auto* ab = add<AxisButton>(rev);
    ab->axisValue = -1;
    ab->responseSpeed = 3;
    ab->returnSpeed = 6;
    // Samples the axis in update(), so seen holds what another behaviour reads during the frame
    // and not what is left after it.
    struct Reader : Behaviour {
        VirtualAxis* axis = nullptr;
        std::vector<float> seen;
        void update() override { seen.push_back(axis->value()); }
    };
    auto* reader = scene->createObject("Reader")->addComponent<Reader>();
    reader->axis = vertical;

    // 3 per second is 0.05 a frame, so ten frames reach -0.5. After the lift 6 per second gives
    // back 0.1 a frame: four frames leave -0.1, and the next three stop at 0 without going past
    // it.
    fingerDown(1, {640, 360});
    frames(10);
    ASSERT_EQ(reader->seen.size(), 10u);
    EXPECT_NEAR(reader->seen[0], -0.05f, 1e-5);  // the press frame already moved
    EXPECT_NEAR(reader->seen[9], -0.5f, 1e-5);
    fingerUp(1, {640, 360});
    frames(4);
    EXPECT_NEAR(vertical->value(), -0.1f, 1e-5);
    frames(3);
    EXPECT_EQ(vertical->value(), 0.f);
}

struct SliderFixture : UiFixture {
    GameObject* go = nullptr;
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    Recorder* rec = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        go = rect(canvas, "ViewDistance", {0, 0}, {400, 40});  // x 440...840
        GameObject* fillObj = rect(go, "Fill", {0, 0}, {0, 0});
        fill = fillObj->getComponent<RectTransform>();
        // The fill takes no hits, which leaves the track to the slider.
        fillObj->getComponent<UiImage>()->raycastTarget = false;
        // Filled in before it wakes, as a scene file does.
        go->setActive(false);
        slider = add<Slider>(go);
        slider->minValue = 100;
        slider->maxValue = 500;
        slider->fillRect = fill;
        rec = recorder();
        // With dynamic set, the handler receives the slider's new value in place of the empty
        // argument.
        slider->onValueChanged.push_back(bind(rec, "amount", {}, true));
        go->setActive(true);
    }
};

TEST_F(SliderFixture, PressAndDragSetTheValueAlongTheTrack) {
    fingerDown(1, {540, 360});  // a quarter along
    frame();
    // (540 - 440) / 400 is 0.25, and 100 + 0.25 * (500 - 100) is 200.
    EXPECT_FLOAT_EQ(slider->value, 200.f);
    fingerMove(1, {740, 350});
    frame();
    EXPECT_FLOAT_EQ(slider->value, 400.f);
    // The fill's right anchor is the value's share of the range: (400 - 100) / 400.
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.75f);
    // Past the end of the track, and off it vertically, still drags.
    fingerMove(1, {1000, 600});
    frame();
    EXPECT_FLOAT_EQ(slider->value, 500.f);
    // Lifting at the same place changes nothing, so there are three notifications and no fourth.
    fingerUp(1, {1000, 600});
    frame();
    ASSERT_EQ(rec->floats.size(), 3u);
    EXPECT_FLOAT_EQ(rec->floats[0], 200.f);
    EXPECT_FLOAT_EQ(rec->floats[1], 400.f);
    EXPECT_FLOAT_EQ(rec->floats[2], 500.f);
}

TEST_F(SliderFixture, WholeNumbersClampAndNoRepeatOfAnUnchangedValue) {
    slider->wholeNumbers = true;
    // 0.30123 * 400 + 100 is 220.492, and 0.30124 gives 220.496; both round to 220, so the second
    // move must not notify.
    fingerDown(1, {440 + 400 * 0.30123f, 360});
    frame();
    EXPECT_EQ(slider->value, 220.f);
    fingerMove(1, {440 + 400 * 0.30124f, 361});  // same whole number
    frame();
    EXPECT_EQ(rec->floats.size(), 1u);
    // A lift far left of the track does not set the value: the list below has no 100 between 220
    // and 430.
    fingerUp(1, {0, 0});
    frame();

    slider->setValue(430);
    EXPECT_EQ(slider->value, 430.f);
    slider->setValue(9999);
    EXPECT_EQ(slider->value, 500.f);
    slider->setValue(-5);
    EXPECT_EQ(slider->value, 100.f);
    // Rounds to 300 as setValue() would, but leaves no entry in floats.
    slider->setValueWithoutNotify(300.4f);
    EXPECT_EQ(slider->value, 300.f);
    EXPECT_EQ(rec->floats, (std::vector<float>{220, 430, 500, 100}));
}

TEST_F(SliderFixture, VerticalAndReversedDirections) {
    struct Case {
        Slider::Direction dir;
        Vec2 at;
        float value;
    };
    go->getComponent<RectTransform>()->sizeDelta = Vec2(400, 400);  // 440...840 by 160...560
    // The three points lie a quarter of the way from the left or the bottom. Read forwards, 0.25
    // gives 200; the reversed directions read 1 - 0.25, which gives 400.
    const Case cases[] = {{Slider::Direction::RightToLeft, {540, 360}, 400},
                          {Slider::Direction::BottomToTop, {640, 260}, 200},
                          {Slider::Direction::TopToBottom, {640, 260}, 400}};
    int id = 1;
    for (const Case& c : cases) {
        slider->direction = c.dir;
        fingerDown(id, c.at);
        fingerUp(id, c.at);
        ++id;
        frame();
        EXPECT_FLOAT_EQ(slider->value, c.value) << int(c.dir);
    }
}

TEST_F(SliderFixture, NotInteractableIgnoresDrags) {
    slider->interactable = false;
    fingerDown(1, {540, 360});
    fingerMove(1, {740, 360});
    frame();
    // 100 is the minimum, where the value stood before the drag.
    EXPECT_EQ(slider->value, 100.f);
    EXPECT_TRUE(rec->floats.empty());
}

struct ToggleFixture : UiFixture {
    GameObject* go = nullptr;
    GameObject* check = nullptr;
    Toggle* toggle = nullptr;
    Recorder* rec = nullptr;
    void SetUp() override {
        UiFixture::SetUp();
        go = rect(canvas, "NightMode", {0, 0}, {60, 60});
        check = rect(go, "Checkmark", {0, 0}, {40, 40});
        // Inactive while it is set up, so that graphic and bindings are in place when the toggle
        // wakes and hides the checkmark.
        go->setActive(false);
        toggle = add<Toggle>(go);
        toggle->graphic = check;
        rec = recorder();
        toggle->onValueChanged.push_back(bind(rec, "flag", {}, true));   // gets the new state
        toggle->onValueChanged.push_back(bind(rec, "number", 7, false)); // keeps its own argument
        go->setActive(true);
    }
    void tapIt(int id) {
        fingerDown(id, {640, 360});
        fingerUp(id, {640, 360});
        frame();
    }
};

TEST_F(ToggleFixture, ClickFlipsStateCheckAndBindings) {
    EXPECT_FALSE(check->activeSelf());  // shown only while on, from the start
    tapIt(1);
    EXPECT_TRUE(toggle->isOn);
    EXPECT_TRUE(check->activeSelf());
    // The checkmark now shows at the toggle's centre, so this tap lands on it and climbs to the
    // toggle.
    tapIt(2);
    EXPECT_FALSE(toggle->isOn);
    EXPECT_FALSE(check->activeSelf());
    EXPECT_EQ(rec->bools, (std::vector<bool>{true, false}));
    EXPECT_EQ(rec->ints, (std::vector<int>{7, 7}));
}

TEST_F(ToggleFixture, SettingInCodeNotifiesOnlyOnChange) {
    toggle->setIsOn(true);
    // Already on, so the bindings do not run a second time.
    toggle->setIsOn(true);
    EXPECT_EQ(rec->bools, std::vector<bool>{true});
    EXPECT_TRUE(check->activeSelf());
    // The checkmark follows although the bindings stay quiet, which leaves bools at one entry.
    toggle->setIsOnWithoutNotify(false);
    EXPECT_FALSE(check->activeSelf());
    EXPECT_EQ(rec->bools.size(), 1u);
    toggle->interactable = false;
    tapIt(1);
    EXPECT_FALSE(toggle->isOn);
}

}  // namespace
}  // namespace tv::test
