/*
 * Checks what the UI draws by painting a scene into painters that note down the calls they
 * receive. The fixture lays widgets out on a 1280 by 720 screen with the origin at the lower left,
 * so expected pixels follow from offsets to the centre at 640, 360. Input and button states settle
 * in frame(), so a test that pushes a finger or key runs a frame before it paints. The later tests
 * use a painter that stores draw records and replays them, and compare its output with that of a
 * painter that starts with none.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/input/Keys.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace tv::test {
namespace {

TEST_F(UiFixture, ImagesPaintTheirSpriteCornersAndTintedColour) {
    GameObject* horn = rect(canvas, "Horn", {0, 0}, {100, 50});
    auto* img = horn->getComponent<UiImage>();
    img->sprite = Sprite::Trumpet;
    img->color = {1, 0.5f, 0, 1};
    add<Button>(horn)->pressedColor = {0.5f, 0.5f, 0.5f, 1};

    RecordingPainter p;
    ui->paint(p);
    ASSERT_EQ(p.sprites.size(), 1u);
    EXPECT_EQ(p.sprites[0].sprite, Sprite::Trumpet);
    // The rectangle is centred on 640, 360, so a 100 by 50 box spans 590 to 690 and 335 to 385;
    // corners 0 and 2 are its opposite ends.
    EXPECT_EQ(p.sprites[0].corners[0], Vec2(590, 335));
    EXPECT_EQ(p.sprites[0].corners[2], Vec2(690, 385));
    EXPECT_EQ(p.sprites[0].tint, (Color{1, 0.5f, 0, 1}));

    // The pushed finger reaches the button in frame(), so the paint has to come after it.
    fingerDown(1, {640, 360});
    frame();
    p.sprites.clear();
    ui->paint(p);
    ASSERT_EQ(p.sprites.size(), 1u);
    // The pressed colour multiplies the image's own, channel by channel: 1 * 0.5, 0.5 * 0.5, 0 *
    // 0.5.
    EXPECT_EQ(p.sprites[0].tint, (Color{0.5f, 0.25f, 0, 1}));

    // Hidden, transparent and "None" sprites.
    img->color.a = 0;
    p.sprites.clear();
    ui->paint(p);
    EXPECT_TRUE(p.sprites.empty());
    img->color.a = 1;
    img->sprite = Sprite::None;
    // Horn is hidden so that the one sprite left to count is Plain's, whose None comes out as a
    // plain Rect.
    horn->setActive(false);
    GameObject* plain = rect(canvas, "Plain", {0, 0}, {10, 10});
    plain->getComponent<UiImage>()->sprite = Sprite::None;
    p.sprites.clear();
    ui->paint(p);
    ASSERT_EQ(p.sprites.size(), 1u);
    EXPECT_EQ(p.sprites[0].sprite, Sprite::Rect);
}

TEST_F(UiFixture, CanvasesPaintInSortingOrderAndChildrenAfterParents) {
    GameObject* top = scene->createObject("Top");
    top->addComponent<Canvas>()->sortingOrder = 2;
    rect(top, "TopImage", {0, 0}, {10, 10})->getComponent<UiImage>()->sprite = Sprite::Lamp;
    GameObject* parent = rect(canvas, "Parent", {0, 0}, {10, 10});
    parent->getComponent<UiImage>()->sprite = Sprite::Circle;
    rect(parent, "Child", {0, 0}, {10, 10})->getComponent<UiImage>()->sprite = Sprite::Ring;
    rect(canvas, "Sibling", {0, 0}, {10, 10})->getComponent<UiImage>()->sprite = Sprite::Wheel;

    RecordingPainter p;
    ui->paint(p);
    std::vector<Sprite> order;
    for (auto& s : p.sprites) order.push_back(s.sprite);
    // Inside a canvas the walk is depth first: Parent, its Child, then Sibling. Lamp was created
    // before them, but its canvas has sortingOrder 2, so it is painted last and lies on top.
    EXPECT_EQ(order, (std::vector<Sprite>{Sprite::Circle, Sprite::Ring, Sprite::Wheel, Sprite::Lamp}));
}

TEST_F(UiFixture, TextIsAlignedInItsRectangleAndScaledWithTheCanvas) {
    GameObject* go = scene->createObject("Coins", canvas);
    auto* rt = go->addComponent<RectTransform>();
    rt->sizeDelta = Vec2(400, 100);  // x 440...840, y 310...410 on the reference screen
    auto* text = go->addComponent<Text>();
    text->text = "1400";
    text->fontSize = 20;
    text->color = {1, 1, 0, 1};

    struct Case {
        TextAnchor a;
        float x;
    };
    // Four glyphs of half an em at 20 px: 40 px wide.
    const Case cases[] = {{TextAnchor::MiddleLeft, 440}, {TextAnchor::MiddleCenter, 620}, {TextAnchor::LowerRight, 800}};
    // Left starts at 440; centred is 640 less half of 40, so 620; right is 840 less 40, so 800. A
    // new painter per case keeps the counts apart.
    for (const Case& c : cases) {
        text->alignment = c.a;
        RecordingPainter p;
        ui->paint(p);
        ASSERT_EQ(p.texts.size(), 1u);
        EXPECT_EQ(p.texts[0].text, "1400");
        EXPECT_FLOAT_EQ(p.texts[0].origin.x, c.x);
        EXPECT_FLOAT_EQ(p.texts[0].size, 20.f);
        EXPECT_EQ(p.texts[0].tint, (Color{1, 1, 0, 1}));
        // The baseline is inside the rectangle and below its middle for centred text.
        EXPECT_GT(p.texts[0].origin.y, 310.f);
        EXPECT_LT(p.texts[0].origin.y, 360.f);
    }

    // Twice the screen: twice the pixels.
    RecordingPainter big;
    // The painter's own screen size drives the layout: the 400 by 100 box becomes 800 by 200
    // around 1280, 720, so its left edge is 880 and its top 820.
    big.screen = Vec2(2560, 1440);
    text->alignment = TextAnchor::UpperLeft;
    text->text = "Best Time\n03:07";
    ui->paint(big);
    // The line break splits the string into one draw call per line.
    ASSERT_EQ(big.texts.size(), 2u);
    EXPECT_FLOAT_EQ(big.texts[0].size, 40.f);
    EXPECT_FLOAT_EQ(big.texts[0].origin.x, 880.f);
    EXPECT_EQ(big.texts[1].text, "03:07");
    EXPECT_GT(big.texts[0].origin.y, big.texts[1].origin.y);  // second line below the first
    EXPECT_LT(big.texts[0].origin.y, 820.f);
}

// The recording painter's glyphs are half an em wide, so at 20 px a box 200 wide holds 20 glyphs.
TEST_F(UiFixture, TextTooLongForItsBoxWrapsShrinksOrDropsLinesButNeverLeavesIt) {
    GameObject* go = scene->createObject("Brief", canvas);
    auto* rt = go->addComponent<RectTransform>();
    rt->sizeDelta = Vec2(200, 100);  // x 540...740, y 310...410
    auto* text = go->addComponent<Text>();
    text->fontSize = 20;
    text->alignment = TextAnchor::UpperLeft;

    struct Case {
        const char* what;
        TextFit fit;
        std::string text;
        // In drawing order; an empty list leaves the split unchecked.
        std::vector<std::string> lines;
        float size;  // 0: smaller than 20 but at least the smallest allowed
    };
    // "Tow the trolley down" is exactly 20 glyphs and fills the 200 px. The 23 glyphs of the long
    // word need 230 px, which forces a size of about 17.4 or less. The 24 four-letter words go
    // four to a line at 20 px, and six lines are too tall for 100 px. The single line of 34 glyphs
    // fits from about 11.8 px down.
    const Case cases[] = {
        {"short text untouched", TextFit::Wrap, "Tow the trolley", {"Tow the trolley"}, 20},
        {"wraps between words", TextFit::Wrap, "Tow the trolley down the farm road",
         {"Tow the trolley down", "the farm road"}, 20},
        {"paragraphs wrap apart", TextFit::Wrap, "Level one\nTow the trolley down the road",
         {"Level one", "Tow the trolley down", "the road"}, 20},
        {"a word too long shrinks", TextFit::Wrap, "Extraordinarilylongword", {"Extraordinarilylongword"}, 0},
        {"too many lines shrink", TextFit::Wrap, "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj kkkk llll mmmm nnnn oooo pppp qqqq rrrr ssss tttt uuuu "
         "vvvv wwww xxxx",
         {}, 0},
        {"one line shrinks", TextFit::Shrink, "Tow the trolley down the farm road", {"Tow the trolley down the farm road"},
         0},
        {"overflow as it is", TextFit::Overflow, "Tow the trolley down the farm road",
         {"Tow the trolley down the farm road"}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        text->fit = c.fit;
        text->text = c.text;
        RecordingPainter p;
        ui->paint(p);
        if (!c.lines.empty()) {
            std::vector<std::string> drawn;
            for (auto& t : p.texts) drawn.push_back(t.text);
            EXPECT_EQ(drawn, c.lines);
        }
        ASSERT_FALSE(p.texts.empty());
        const float size = p.texts[0].size;
        if (c.size > 0) EXPECT_FLOAT_EQ(size, c.size);
        else {
            // A shrunk size has to be below fontSize but at least half of it, 10 px.
            EXPECT_LT(size, 20.f);
            EXPECT_GE(size, 10.f);
        }
        // Overflow text is meant to run out of the box: its 34 glyphs take 340 px where there are
        // 200, so the bounds below do not apply.
        if (c.fit == TextFit::Overflow) continue;
        for (auto& t : p.texts) {
            EXPECT_GE(t.origin.x, 540.f);
            // The width is measured again at the size that was drawn; half a pixel past the edge
            // at 740 leaves room for rounding.
            EXPECT_LE(t.origin.x + p.measureText(t.text, t.size).x, 740.5f) << t.text;
            EXPECT_LT(t.origin.y, 410.f) << t.text;
            EXPECT_GT(t.origin.y, 310.f) << t.text;
        }
    }

    // Past the smallest size the lines that would leave the bottom are left out.
    text->fit = TextFit::Wrap;
    // A minScale of 1 forbids shrinking, so dropping lines is the way left to fit: a fifth line
    // would need 117 px of the 100.
    text->minScale = 1.0f;
    text->text = "one\ntwo\nthree\nfour\nfive\nsix";
    RecordingPainter p;
    ui->paint(p);
    ASSERT_EQ(p.texts.size(), 4u);  // 100 px holds four lines of 23.4 px
    EXPECT_EQ(p.texts.back().text, "four");

    // A changed text is laid out again, not drawn from the last layout.
    text->text = "two words";
    RecordingPainter again;
    ui->paint(again);
    ASSERT_EQ(again.texts.size(), 1u);
    EXPECT_EQ(again.texts[0].text, "two words");
    EXPECT_FLOAT_EQ(again.texts[0].size, 20.f);
}

TEST_F(UiFixture, KeyHintsShowOnlyWhileAKeyboardIsInUse) {
    GameObject* go = scene->createObject("Key", canvas);
    go->addComponent<RectTransform>()->sizeDelta = Vec2(60, 20);
    auto* hint = go->addComponent<Text>();
    hint->text = "ESC";
    hint->fontSize = 15;
    hint->keyboardHint = true;
    // Paints into a new painter and counts the texts, so the hint's visibility reads as 0 or 1.
    auto drawn = [&] {
        RecordingPainter p;
        ui->paint(p);
        return p.texts.size();
    };
    frame();
    EXPECT_EQ(drawn(), 0u);  // a touch screen never sees it
    // The key goes down and up in frames of their own, which shows that the hint follows the last
    // kind of input and not a key being held.
    key(Key::Escape, true);
    frame();
    key(Key::Escape, false);
    frame();
    EXPECT_EQ(drawn(), 1u);  // stays after the key comes up
    fingerDown(1, {10, 10});
    frame();
    EXPECT_EQ(drawn(), 0u);  // a finger on the screen: touch again
    // With the flag off the same text is drawn although touch is in use.
    hint->keyboardHint = false;
    EXPECT_EQ(drawn(), 1u);
}

// There is no ui->paint() here: the call has to come out of engine.frame() itself.
TEST(UiRendering, TheSceneRenderSystemPaintsTheUi) {
    Engine engine;
    auto& rs = engine.addService(std::make_unique<RenderService>());
    Scene& scene = engine.newScene("ui");
    GameObject* c = scene.createObject("Canvas");
    c->addComponent<Canvas>();
    GameObject* b = scene.createObject("B", c);
    b->addComponent<RectTransform>();
    b->addComponent<UiImage>();
    // The cast is unchecked and relies on this RenderService handing out a HeadlessPainter2D.
    // Resetting the counts leaves the one sprite to the frame below.
    auto& painter = static_cast<HeadlessPainter2D&>(rs.painter());
    painter.resetCounts();
    engine.frame(1.0 / 60);
    EXPECT_EQ(painter.spriteCount(), 1);
}

TEST(UiRendering, ABlindRendererGetsNoPaintYetWidgetsStillSettleTheirLooks) {
    for (bool observes : {true, false}) {
        SCOPED_TRACE(observes ? "observing" : "blind");
        Engine engine;
        auto& rs = engine.addService(std::make_unique<RenderService>(std::make_unique<NullRenderer>(observes)));
        Scene& scene = engine.newScene("ui");
        GameObject* c = scene.createObject("Canvas");
        c->addComponent<Canvas>();
        GameObject* b = scene.createObject("B", c);
        b->addComponent<RectTransform>();
        auto* image = b->addComponent<UiImage>();
        auto* button = b->addComponent<Button>();
        auto& painter = static_cast<HeadlessPainter2D&>(rs.painter());
        engine.frame(1.0 / 60);
        // The first frame may paint too; the reset leaves the count to the second frame alone.
        painter.resetCounts();
        // Nothing calls refreshVisuals(), so the frame has to bring the disabled tint by itself,
        // even where no paint happens.
        button->interactable = false;
        engine.frame(1.0 / 60);
        EXPECT_EQ(painter.spriteCount(), observes ? 1 : 0);
        EXPECT_EQ(rs.showing(), observes);
        // The tint equals disabledColor itself because the image keeps its default colour, which
        // leaves the product unchanged.
        EXPECT_EQ(image->tint(), button->disabledColor);
    }
}

// ---- kept quads ----
// Widgets whose looks did not change are drawn from their kept quads; a change of anything a
// widget draws (its text, colour, sprite, rectangle, the screen, its visibility, a button's state)
// draws it afresh, and what reaches the screen is always what painting everything would give.

// A painter that keeps: a record holds the calls made while it was open, and replaying it makes
// the same calls again. `fresh` lists only the calls worked out afresh, `drawn` everything.
class KeepingPainter : public RecordingPainter {
public:
    // One draw call in a form that compares and prints: two painters agree when their lists of
    // these are equal, member by member.
    struct Call {
        std::string what;  // sprite number or text
        Vec2 at;
        float size = 0;
        Color tint;
        bool operator==(const Call&) const = default;
        // GoogleTest finds this by its name and uses it to print calls when a comparison fails.
        friend void PrintTo(const Call& c, std::ostream* os) {
            *os << c.what << " at " << c.at.x << "," << c.at.y << " size " << c.size << " rgba " << c.tint.r << ","
                << c.tint.g << "," << c.tint.b << "," << c.tint.a;
        }
    };
    std::vector<Call> drawn, fresh;

    // A sprite is reduced to its first corner and the width across to the opposite one, so that
    // sprites and texts share one list in drawing order.
    void sprite(Sprite s, const std::array<Vec2, 4>& c, Color t) override {
        note({"sprite " + std::to_string(int(s)), c[0], c[2].x - c[0].x, t});
    }
    void text(std::string_view s, Vec2 o, float px, Color t) override { note({std::string(s), o, px, t}); }
    // Starts an empty record; calls collect in open_ until endRecord() copies them out.
    void beginRecord() override { open_.clear(); }
    // Gives the caller a ticket for the calls just made: this painter's address and the index of
    // the stored copy. kept_ only grows, so an index stays valid as long as the painter lives.
    bool endRecord(PaintRecord& r) override {
        r.maker = uint64_t(uintptr_t(this));
        r.count = uint32_t(kept_.size());
        kept_.push_back(open_);
        return true;
    }
    // Refuses a record that carries another painter's address, and the widget then has to be drawn
    // afresh. Replayed calls go to drawn alone, which is how the two lists come to differ.
    bool replay(const PaintRecord& r) override {
        if (r.maker != uint64_t(uintptr_t(this))) return false;
        for (const Call& c : kept_[r.count]) drawn.push_back(c);
        return true;
    }
    // Empties the two logs between paints but not kept_, so records handed out earlier can still
    // be replayed.
    void clear() {
        drawn.clear();
        fresh.clear();
    }

private:
    void note(const Call& c) {
        drawn.push_back(c);
        fresh.push_back(c);
        open_.push_back(c);
    }
    std::vector<Call> open_;
    std::vector<std::vector<Call>> kept_;  // a record's count is its index here
};

// Plain pointers to objects that live in the scene; build() in the test below fills them, and the
// cases change the widgets through them.
struct Hud {
    GameObject* panel;
    UiImage* panelImage;
    Text* speed;
    RectTransform* speedRect;
    GameObject* horn;
    UiImage* hornImage;
    Button* hornButton;
    Text* hint;
};

TEST_F(UiFixture, KeptWidgetsDrawAgainOnlyWhatChanged) {
    // Builds new widgets for each case, so none carries a record from an earlier painter. This
    // matters because records name their maker by address, and a painter made in the loop can land
    // at the address of the one before.
    auto build = [&] {
        Hud h;
        h.panel = rect(canvas, "Panel", {0, -300}, {600, 100});
        h.panelImage = h.panel->getComponent<UiImage>();
        h.panelImage->sprite = Sprite::RoundedRect;
        GameObject* speed = scene->createObject("Speed", h.panel);
        h.speedRect = speed->addComponent<RectTransform>();
        h.speedRect->sizeDelta = {200, 40};
        h.speed = speed->addComponent<Text>();
        h.speed->text = "12 km/h";
        // The panel's centre is at 640, 60, so the horn's is at 840, 60, the point that the
        // pressed-button case touches.
        h.horn = rect(h.panel, "Horn", {200, 0}, {60, 60});
        h.hornImage = h.horn->getComponent<UiImage>();
        h.hornImage->sprite = Sprite::Circle;
        h.hornButton = add<Button>(h.horn);
        h.hornButton->pressedColor = {0.5f, 0.5f, 0.5f, 1};
        GameObject* hint = scene->createObject("Hint", h.horn);
        hint->addComponent<RectTransform>()->sizeDelta = {40, 20};
        h.hint = hint->addComponent<Text>();
        h.hint->text = "H";
        h.hint->keyboardHint = true;
        return h;
    };
    // The cases capture h and screen by reference: assigning a new HUD to h points their changes
    // at the widgets of the current case.
    Hud h = build();
    Vec2 screen{1280, 720};

    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<std::string> fresh;  // what is drawn afresh, in order
    };
    const std::string panel = "sprite " + std::to_string(int(Sprite::RoundedRect));
    const std::string circle = "sprite " + std::to_string(int(Sprite::Circle));
    const std::string ring = "sprite " + std::to_string(int(Sprite::Ring));
    // What is drawn afresh follows the tree: moving the panel by 50 also moves the speed text and
    // the horn, so three calls are new, while moving the speed text's own rectangle redraws that
    // text alone. Hiding or disabling gives nothing new, as the widgets that remain are replayed.
    // The hint is missing from the lists until a keyboard is used.
    const Case cases[] = {
        {"nothing changed", [] {}, {}},
        {"text", [&] { h.speed->text = "13 km/h"; }, {"13 km/h"}},
        {"font size", [&] { h.speed->fontSize = 30; }, {"12 km/h"}},
        {"alignment", [&] { h.speed->alignment = TextAnchor::MiddleLeft; }, {"12 km/h"}},
        {"colour", [&] { h.hornImage->color = {1, 0, 0, 1}; }, {circle}},
        {"sprite", [&] { h.hornImage->sprite = Sprite::Ring; }, {ring}},
        {"own rectangle", [&] { h.speedRect->anchoredPosition = {0, 10}; }, {"12 km/h"}},
        {"parent's rectangle moves the children too",
         [&] { h.panel->getComponent<RectTransform>()->anchoredPosition = {0, -250}; },
         {panel, "12 km/h", circle}},
        {"screen size", [&] { screen = {1920, 1080}; }, {panel, "12 km/h", circle}},
        {"hidden", [&] { h.horn->setActive(false); }, {}},
        {"disabled graphic", [&] { h.speed->setEnabled(false); }, {}},
        {"pressed button tints its graphic", [&] { fingerDown(1, {840, 60}); }, {circle}},
        {"a keyboard shows the key hint",
         [&] {
             key(Key::H, true);
             frame();
             key(Key::H, false);
         },
         {"H"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the last case left behind: hides its HUD, restores the screen size and lifts
        // the finger it may have put down.
        h.panel->setActive(false);
        screen = {1280, 720};
        fingerUp(1, {0, 0});
        frame();
        h = build();
        KeepingPainter keeper;
        // The first paint makes the records; the second has to get by on replaying them.
        ui->paint(keeper);
        keeper.clear();
        ui->paint(keeper);
        EXPECT_TRUE(keeper.fresh.empty()) << "a still HUD draws nothing afresh";
        const std::vector<KeepingPainter::Call> still = keeper.drawn;

        c.change();
        // Lets pushed input land and the button settle its tint before the paint.
        frame();
        keeper.clear();
        keeper.screen = screen;
        ui->paint(keeper);
        std::vector<std::string> fresh;
        for (const auto& call : keeper.fresh) fresh.push_back(call.what);
        EXPECT_EQ(fresh, c.fresh);

        // What was drawn is what a painter without kept quads draws now.
        KeepingPainter reference;
        reference.screen = keeper.screen;
        // The reference has no records of its own and refuses the keeper's, so it works out the
        // whole picture afresh at the same screen size.
        ui->paint(reference);
        EXPECT_EQ(keeper.drawn, reference.drawn);
        // Hiding and disabling expect an empty fresh list, but a change that went unnoticed would
        // give one too, so the picture must also differ from the still one.
        if (c.fresh.empty() && std::string(c.name) != "nothing changed") EXPECT_NE(keeper.drawn, still);
    }
}

// A painter that keeps nothing paints every widget every time, and a record one painter kept is
// not replayed by another, nor after a painter that kept nothing drew the widget afresh.
TEST_F(UiFixture, KeptQuadsBelongToThePainterThatMadeThem) {
    GameObject* label = scene->createObject("Label", canvas);
    label->addComponent<RectTransform>()->sizeDelta = {200, 40};
    auto* text = label->addComponent<Text>();
    text->text = "first";
    // Both live through the whole test, so their addresses differ, and with them the makers in
    // their records.
    KeepingPainter a, b;
    ui->paint(a);
    a.clear();
    ui->paint(a);
    EXPECT_TRUE(a.fresh.empty());

    ui->paint(b);
    ASSERT_EQ(b.fresh.size(), 1u) << "another painter's record is not this one's";
    EXPECT_EQ(b.fresh[0].what, "first");

    // b keeps "first" now; a plain painter draws "second", which no record holds.
    text->text = "second";
    RecordingPainter plain;
    ui->paint(plain);
    ASSERT_EQ(plain.texts.size(), 1u);
    EXPECT_EQ(plain.texts[0].text, "second");
    // The painter still holds the calls for "first", since clear() leaves kept_ alone; replaying
    // them now would show the old text.
    a.clear();
    ui->paint(a);
    ASSERT_EQ(a.drawn.size(), 1u);
    EXPECT_EQ(a.drawn[0].what, "second") << "a record is not kept over what a plain painter drew";
}

}  // namespace
}  // namespace tv::test
