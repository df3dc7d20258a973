// The focus that arrow keys and a gamepad move between a screen's buttons.
#include "UiFixture.h"
#include "platform/input/Keys.h"
#include "platform/ui/Button.h"
#include "platform/ui/FocusArea.h"
#include "platform/ui/KeyBinding.h"
#include "platform/ui/Slider.h"

namespace tv::test {
namespace {

// A screen of six places in two rows, as a menu lays them out:
//   A  B  C      (y +100)
//   D  E  F      (y -100)   E greyed out, F under an opaque card
// and an OK button far below bound to Enter, as a screen's main button is.
struct FocusFixture : UiFixture {
    GameObject* screen = nullptr;
    FocusArea* area = nullptr;
    Recorder* rec = nullptr;
    GameObject* buttons[6] = {};
    GameObject* ok = nullptr;
    GameObject* card = nullptr;

    GameObject* button(GameObject* parent, const char* name, Vec2 pos, int number) {
        GameObject* o = rect(parent, name, pos, {200, 120});
        add<Button>(o)->onClick.push_back(bind(rec, "number", number));
        return o;
    }

    void SetUp() override {
        UiFixture::SetUp();
        rec = recorder();
        screen = rect(canvas, "Screen", {0, 0}, {1280, 720});
        screen->getComponent<UiImage>()->raycastTarget = false;
        const char* names[6] = {"A", "B", "C", "D", "E", "F"};
        for (int i = 0; i < 6; ++i)
            buttons[i] = button(screen, names[i], {-300.f + 300.f * float(i % 3), i < 3 ? 100.f : -100.f}, i);
        buttons[4]->getComponent<Button>()->interactable = false;
        card = rect(screen, "Card", {300, -100}, {260, 160});  // drawn over F
        ok = button(screen, "Ok", {0, -300}, 9);
        ok->setActive(false);
        auto* k = add<KeyBinding>(ok);
        k->key = "Return";
        k->gamepadButton = "A";
        ok->setActive(true);
        area = add<FocusArea>(screen);
        area->preferred = {buttons[0]};
    }

    GameObject* at(const char* name) { return name ? scene->findPath(std::string("Canvas/Screen/") + name) : nullptr; }
    void tapKey(int k) {
        key(k, true);
        frame();
        key(k, false);
        frame();
    }
    void tapPad(int b) {
        input->pushEvent({InputEventType::GamepadButtonDown, b});
        frame();
        input->pushEvent({InputEventType::GamepadButtonUp, b});
        frame();
    }
    void stick(float x, float y) {
        InputEvent ex{InputEventType::GamepadAxis, GamepadAxis::LeftX};
        ex.value.x = x;
        InputEvent ey{InputEventType::GamepadAxis, GamepadAxis::LeftY};
        ey.value.x = y;
        input->pushEvent(ex);
        input->pushEvent(ey);
        frame();
    }
    // The highlight's bars: sprites in the area's highlight colour.
    std::vector<RecordingPainter::SpriteCall> highlight() {
        RecordingPainter p;
        ui->paint(p);
        std::vector<RecordingPainter::SpriteCall> bars;
        for (const auto& s : p.sprites)
            if (s.tint == area->highlightColor) bars.push_back(s);
        return bars;
    }
};

TEST_F(FocusFixture, ArrowsAndPadMoveTheFocusByPositionPastWhatCannotBePressed) {
    frame();
    EXPECT_FALSE(ui->focusShown()) << "nothing shows before a key or pad is used";
    EXPECT_TRUE(highlight().empty());

    struct Step {
        const char* how;  // key name, "pad:<button>" or "stick:x,y"
        const char* focused;
    };
    // The first push only shows where the focus starts; at an edge it stays put; E (greyed) and F
    // (covered) are never focused, so down from C is OK. The stick moves once per push (LeftY
    // reports down as positive).
    const Step steps[] = {{"Right", "A"},          {"Right", "B"},         {"Right", "C"},
                          {"Right", "C"},          {"Down", "Ok"},         {"Up", "B"},
                          {"pad:DPadLeft", "A"},   {"pad:DPadDown", "D"},  {"stick:0,-0.9", "A"},
                          {"stick:0,-1", "A"},     {"stick:0,0", "A"},     {"stick:0.8,0", "B"},
                          {"stick:0,0", "B"},      {"Left", "A"}};
    for (const Step& s : steps) {
        const std::string how = s.how;
        if (how.rfind("pad:", 0) == 0) {
            tapPad(gamepadButtonFromName(how.substr(4)));
        } else if (how.rfind("stick:", 0) == 0) {
            const size_t comma = how.find(',');
            stick(std::stof(how.substr(6, comma - 6)), std::stof(how.substr(comma + 1)));
        } else {
            tapKey(keyFromName(how));
        }
        EXPECT_TRUE(ui->focusShown()) << how;
        EXPECT_EQ(ui->focused(), at(s.focused)) << "after " << how << " expected " << s.focused << ", got "
                                                << (ui->focused() ? ui->focused()->name() : "none");
    }
}

TEST_F(FocusFixture, EnterPressesTheFocusedButtonInsteadOfTheBoundOneUntilATouchHidesIt) {
    tapKey(Key::Right);
    tapKey(Key::Right);
    ASSERT_EQ(ui->focused(), buttons[1]);
    const auto bars = highlight();
    ASSERT_EQ(bars.size(), 4u);
    // The bars lie around B (x 540...740), clear of it.
    float lo = 1e9f, hi = -1e9f;
    for (const auto& b : bars)
        for (const Vec2& c : b.corners) {
            lo = std::min(lo, c.x);
            hi = std::max(hi, c.x);
        }
    EXPECT_LT(lo, 540.f);
    EXPECT_GT(lo, 510.f);
    EXPECT_GT(hi, 740.f);
    EXPECT_LT(hi, 770.f) << "a frame just around the button";

    key(Key::Return, true);
    frame();
    EXPECT_TRUE(buttons[1]->getComponent<Button>()->pressed()) << "held like a finger on it";
    key(Key::Return, false);
    frame();
    tapPad(GamepadButton::A);
    EXPECT_EQ(rec->ints, (std::vector<int>{1, 1})) << "B twice, never the OK bound to Enter and A";

    // A finger anywhere hides the focus; Enter is the OK button's again.
    fingerDown(1, {20, 20});
    fingerUp(1, {20, 20});
    frame();
    EXPECT_FALSE(ui->focusShown());
    EXPECT_TRUE(highlight().empty());
    tapKey(Key::Return);
    EXPECT_EQ(rec->ints, (std::vector<int>{1, 1, 9}));
    // The next arrow shows the focus where it was.
    tapKey(Key::Down);
    EXPECT_EQ(ui->focused(), buttons[1]);
}

TEST_F(FocusFixture, ACardWithItsOwnAreaTakesTheFocusAndTheScreenGetsItBack) {
    tapKey(Key::Right);
    tapKey(Key::Right);
    ASSERT_EQ(ui->focused(), buttons[1]);
    GameObject* dialog = rect(canvas, "Dialog", {0, 0}, {600, 400});  // a later canvas child: on top
    GameObject* yes = button(dialog, "Yes", {-150, 0}, 20);
    button(dialog, "No", {150, 0}, 21);
    add<FocusArea>(dialog)->preferred = {yes};
    frame();
    EXPECT_EQ(ui->focused(), yes) << "the card on top leads";
    tapKey(Key::Right);
    EXPECT_EQ(ui->focused()->name(), "No");
    tapKey(Key::Left);
    tapKey(Key::Left);
    EXPECT_EQ(ui->focused(), yes) << "the card's own buttons only";
    tapKey(Key::Return);
    EXPECT_EQ(rec->ints, std::vector<int>{20});

    dialog->setActive(false);
    frame();
    EXPECT_EQ(ui->focused(), buttons[0]) << "the screen starts again at its preferred button";
    // A focused button that goes away hands the focus to its nearest.
    tapKey(Key::Down);
    ASSERT_EQ(ui->focused(), buttons[3]);
    buttons[3]->setActive(false);
    frame();
    EXPECT_EQ(ui->focused(), buttons[0]);
    // With no preferred button that can be pressed, the one Enter presses comes first.
    screen->setActive(false);
    area->preferred = {buttons[4]};
    screen->setActive(true);
    frame();
    EXPECT_EQ(ui->focused(), ok);

    // A card with no focus of its own (the key help) over the focused button hides the focus.
    GameObject* help = rect(canvas, "Help", {0, 0}, {1280, 720});
    frame();
    EXPECT_FALSE(ui->focusShown());
    EXPECT_TRUE(highlight().empty());
    help->setActive(false);
    frame();
    EXPECT_TRUE(ui->focusShown());
    EXPECT_EQ(ui->focused(), ok);
}

TEST_F(FocusFixture, AFocusedSliderMovesAlongItsTrackAndIsLeftUpOrDown) {
    GameObject* track = rect(screen, "Volume", {-300, 250}, {400, 40});
    track->setActive(false);
    auto* slider = add<Slider>(track);
    slider->value = 0.5f;
    track->setActive(true);
    tapKey(Key::Up);
    tapKey(Key::Up);
    ASSERT_EQ(ui->focused(), track);
    tapKey(Key::Right);
    EXPECT_NEAR(slider->value, 0.6f, 1e-5f);
    tapPad(GamepadButton::DPadLeft);
    tapPad(GamepadButton::DPadLeft);
    EXPECT_NEAR(slider->value, 0.4f, 1e-5f);
    tapKey(Key::Return);
    EXPECT_NEAR(slider->value, 0.4f, 1e-5f) << "Enter leaves it where it is";
    // Held for a second the push repeats (at once, after 0.45 s, then every 0.12 s); let go, it stops.
    slider->setValue(0.f);
    input->pushEvent({InputEventType::GamepadButtonDown, GamepadButton::DPadRight});
    frames(60);
    EXPECT_NEAR(slider->value, 0.6f, 0.11f);
    input->pushEvent({InputEventType::GamepadButtonUp, GamepadButton::DPadRight});
    tapKey(Key::Left);
    const float after = slider->value;
    frames(60);
    EXPECT_EQ(slider->value, after);
    slider->setValue(0.4f);
    tapKey(Key::Down);
    EXPECT_EQ(ui->focused(), buttons[0]);
}

}  // namespace
}  // namespace tv::test
