#include "UiFixture.h"
#include "platform/render/RenderService.h"
#include "platform/ui/RowLayout.h"

#include <cstdlib>

namespace tv::test {
namespace {

void expectCorners(const std::array<Vec2, 4>& got, const std::array<Vec2, 4>& want) {
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(got[size_t(i)].x, want[size_t(i)].x, 1e-3) << "corner " << i;
        EXPECT_NEAR(got[size_t(i)].y, want[size_t(i)].y, 1e-3) << "corner " << i;
    }
}

TEST(CanvasScale, FollowsTheReferenceResolutionAndMatch) {
    struct Case {
        Vec2 screen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {{1280, 720}, 0.5f, 1.f},        {{2560, 1440}, 0.5f, 2.f},      {{1920, 1080}, 0.f, 1.5f},
        {{1280, 1024}, 0.f, 1.f},        {{1280, 1024}, 1.f, 1.422222f}, {{1280, 1024}, 0.5f, 1.192570f},
        {{640, 720}, 0.5f, 0.707107f},   {{640, 720}, 3.f, 1.f},  // match is clamped to 0...1
    };
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.scaleFactor(c.screen), c.scale, 1e-5) << c.screen.x << "x" << c.screen.y << " m" << c.match;
    }
    Canvas broken;
    broken.referenceResolution = Vec2(0);
    EXPECT_EQ(broken.scaleFactor({1280, 720}), 1.f);
}

TEST_F(UiFixture, CornersAreScreenPixelsFromAnchorsPivotAndSize) {
    setScreen({2560, 1440});
    GameObject* o = rect(canvas, "TopRight", {-20, -10}, {200, 100}, Vec2(1), Vec2(1));
    auto* rt = o->getComponent<RectTransform>();
    expectCorners(rt->frame().corners(), {Vec2(2120, 1220), Vec2(2120, 1420), Vec2(2520, 1420), Vec2(2520, 1220)});

    const std::array<Vec3, 4> w = rt->getWorldCorners();
    EXPECT_EQ(w[0].z, 0.f);
    EXPECT_EQ(worldToScreenPoint(w[2]), Vec2(2520, 1420));

    // Resizing the screen moves it with the canvas; nothing is cached.
    setScreen({1280, 720});
    expectCorners(rt->frame().corners(), {Vec2(1060, 610), Vec2(1060, 710), Vec2(1260, 710), Vec2(1260, 610)});
}

TEST_F(UiFixture, StretchedAndNestedRectanglesFollowTheirParents) {
    GameObject* inset = rect(canvas, "Inset", {0, 0}, {-40, -20});
    auto* rt = inset->getComponent<RectTransform>();
    rt->anchorMin = Vec2(0);
    rt->anchorMax = Vec2(1);
    expectCorners(rt->frame().corners(), {Vec2(20, 10), Vec2(20, 710), Vec2(1260, 710), Vec2(1260, 10)});

    GameObject* panel = rect(canvas, "Panel", {100, 50}, {400, 200}, Vec2(0), Vec2(0));
    GameObject* knob = rect(panel, "Knob", {0, 0}, {50, 50}, Vec2(1));
    expectCorners(knob->getComponent<RectTransform>()->frame().corners(),
                  {Vec2(475, 225), Vec2(475, 275), Vec2(525, 275), Vec2(525, 225)});

    // An object without a rectangle shares its parent's, so its children lay out as if it were absent.
    GameObject* group = scene->createObject("Group", panel);
    GameObject* inner = rect(group, "Inner", {0, 0}, {50, 50}, Vec2(1));
    expectCorners(inner->getComponent<RectTransform>()->frame().corners(),
                  knob->getComponent<RectTransform>()->frame().corners());
}

TEST_F(UiFixture, RotationAndScaleComeFromTheTransform) {
    GameObject* wheel = rect(canvas, "Wheel", {0, 0}, {200, 100});
    auto* rt = wheel->getComponent<RectTransform>();
    wheel->transform().setLocalEulerAngles({0, 0, 90});
    // A positive turn about z is anticlockwise on screen.
    expectCorners(rt->frame().corners(), {Vec2(690, 260), Vec2(590, 260), Vec2(590, 460), Vec2(690, 460)});
    const auto w = rt->getWorldCorners();
    const Vec2 centre = (worldToScreenPoint(w[0]) + worldToScreenPoint(w[2])) * 0.5f;
    EXPECT_NEAR(centre.x, 640, 1e-3);
    EXPECT_NEAR(centre.y, 360, 1e-3);

    wheel->transform().setLocalEulerAngles({0, 0, 0});
    wheel->transform().setLocalScale({2, 1, 1});
    expectCorners(rt->frame().corners(), {Vec2(440, 310), Vec2(440, 410), Vec2(840, 410), Vec2(840, 310)});
    EXPECT_NEAR(rt->frame().scale(), 2.f, 1e-6);
    EXPECT_EQ(rt->rectSize(), Vec2(200, 100));  // the rectangle itself is not scaled
}

}  // namespace
}  // namespace tv::test

namespace tv::test {
namespace {

TEST(CanvasScale, ExpandFitsTheWholeReferenceOnAnyShape) {
    struct Case {
        Vec2 screen;
        float scale;
    } cases[] = {{{1280, 720}, 1.f}, {{2340, 1080}, 1.5f}, {{1920, 1080}, 1.5f}, {{1024, 768}, 0.8f},
                 {{800, 600}, 0.625f}, {{720, 1280}, 0.5625f}};
    for (const Case& c : cases) {
        Canvas canvas;
        canvas.screenMatchMode = Canvas::ScaleMode::Expand;
        const float s = canvas.scaleFactor(c.screen);
        EXPECT_NEAR(s, c.scale, 1e-5) << c.screen.x << "x" << c.screen.y;
        // The reference rectangle fits: neither side of the canvas is shorter than the reference.
        EXPECT_GE(c.screen.x / s, 1280 - 1e-2);
        EXPECT_GE(c.screen.y / s, 720 - 1e-2);
    }
}

struct SafeAreaLayout : UiFixture {
    RenderService* render = nullptr;
    void SetUp() override {
        render = &engine.addService(std::make_unique<RenderService>());
        UiFixture::SetUp();
        canvas->getComponent<Canvas>()->screenMatchMode = Canvas::ScaleMode::Expand;
    }
};

TEST_F(SafeAreaLayout, CornerPanelsKeepClearOfTheNotchAndCornersAndTouchesFollow) {
    render->setScreenSize(2340, 1080);
    render->setDrawableSize(2340, 1080);
    render->setSafeInsets({90, 30, 60, 0});  // a notch on the left, a rounded bottom
    GameObject* topRight = rect(canvas, "TopRight", {-10, -10}, {100, 100}, Vec2(1), Vec2(1));
    GameObject* bottomLeft = rect(canvas, "BottomLeft", {10, 10}, {100, 100}, Vec2(0), Vec2(0));
    const auto tr = topRight->getComponent<RectTransform>()->frame().corners();
    const auto bl = bottomLeft->getComponent<RectTransform>()->frame().corners();
    // Safe area 2190 x 1050 px; Expand scale min(2190/1280, 1050/720) = 1.4583.
    const float s = 1050.f / 720.f;
    EXPECT_NEAR(bl[0].x, 90 + 10 * s, 1e-2);
    EXPECT_NEAR(bl[0].y, 30 + 10 * s, 1e-2);
    EXPECT_NEAR(tr[2].x, 2340 - 60 - 10 * s, 1e-2);
    EXPECT_NEAR(tr[2].y, 1080 - 10 * s, 1e-2);
    // A finger lands on what is drawn there.
    EXPECT_EQ(ui->raycast({90 + 60 * s, 30 + 60 * s}), bottomLeft);
    EXPECT_EQ(ui->raycast({40, 30 + 60 * s}), nullptr) << "under the notch";
    // Scaled with the screen when the game renders below the device's resolution.
    render->setScreenSize(1170, 540);
    EXPECT_NEAR(render->safeInsets().x, 45, 1e-4);
    EXPECT_NEAR(render->safeInsets().y, 15, 1e-4);
}

TEST_F(SafeAreaLayout, AShadeBleedsPastTheSafeAreaWhileItsChildrenKeepToIt) {
    render->setScreenSize(2340, 1080);
    render->setDrawableSize(2340, 1080);
    render->setSafeInsets({90, 30, 60, 0});
    GameObject* shade = rect(canvas, "Shade", {0, 0}, {0, 0});
    auto* rt = shade->getComponent<RectTransform>();
    rt->stretch();
    rt->bleed = true;
    rect(shade, "Back", {10, -10}, {100, 100}, Vec2(0, 1), Vec2(0, 1));
    // A shade inside a panel that fills the canvas bleeds too; one inside a smaller card does not.
    GameObject* panel = rect(canvas, "Panel", {0, 0}, {0, 0});
    panel->getComponent<RectTransform>()->stretch();
    GameObject* inner = rect(panel, "Inner", {0, 0}, {0, 0});
    inner->getComponent<RectTransform>()->stretch();
    inner->getComponent<RectTransform>()->bleed = true;
    GameObject* card = rect(canvas, "Card", {0, 0}, {400, 300});
    GameObject* cardShade = rect(card, "CardShade", {0, 0}, {0, 0});
    cardShade->getComponent<RectTransform>()->stretch();
    cardShade->getComponent<RectTransform>()->bleed = true;

    RecordingPainter p;
    p.screen = {2340, 1080};
    ui->paint(p);
    // Shade, its child, the panel, the panel's shade, the card, the card's shade.
    ASSERT_EQ(p.sprites.size(), 6u);
    expectCorners(p.sprites[0].corners, {Vec2(0, 0), Vec2(0, 1080), Vec2(2340, 1080), Vec2(2340, 0)});
    expectCorners(p.sprites[2].corners, {Vec2(90, 30), Vec2(90, 1080), Vec2(2280, 1080), Vec2(2280, 30)});
    expectCorners(p.sprites[3].corners, p.sprites[0].corners);
    const float s = 1050.f / 720.f;
    const auto b = p.sprites[1].corners;
    EXPECT_NEAR(b[1].x, 90 + 10 * s, 1e-2) << "the shade's child keeps clear of the notch";
    EXPECT_NEAR(b[1].y, 1080 - 10 * s, 1e-2);
    expectCorners(p.sprites[5].corners, p.sprites[4].corners);  // a shade in a card stays in the card

    // Touches under the notch land on the shade, as the picture shows.
    panel->setActive(false);
    card->setActive(false);
    EXPECT_EQ(ui->raycast({40, 500}), shade);
    EXPECT_EQ(ui->raycast({2320, 10}), shade);
    rt->bleed = false;
    EXPECT_EQ(ui->raycast({40, 500}), nullptr);
    EXPECT_EQ(ui->raycast({500, 500}), shade);
}

TEST_F(SafeAreaLayout, ABarAlongAnEdgeBleedsOnlyOnTheSidesItSharesWithTheSafeArea) {
    render->setScreenSize(2340, 1080);
    render->setDrawableSize(2340, 1080);
    render->setSafeInsets({90, 30, 60, 40});
    const float s = 1010.f / 720.f;
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, size, position;
        std::array<Vec2, 4> drawn;  // bottom-left, top-left, top-right, bottom-right
    } cases[] = {
        // Full width along the bottom: out to the left, bottom and right edges, its top where laid out.
        {"BottomBar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 250}, {0, 0},
         {Vec2(0, 0), Vec2(0, 30 + 250 * s), Vec2(2340, 30 + 250 * s), Vec2(2340, 0)}},
        // Full height down the left side: out to the left, bottom and top edges.
        {"LeftBar", {0, 0}, {0, 1}, {0, 0.5f}, {100, 0}, {0, 0},
         {Vec2(0, 0), Vec2(0, 1080), Vec2(90 + 100 * s, 1080), Vec2(90 + 100 * s, 0)}},
        // Lifted off the bottom by 10: only its sides reach on.
        {"Lifted", {0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {0, 10},
         {Vec2(0, 30 + 10 * s), Vec2(0, 30 + 110 * s), Vec2(2340, 30 + 110 * s), Vec2(2340, 30 + 10 * s)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* bar = rect(canvas, c.name, c.position, c.size, c.anchorMin, c.pivot);
        auto* rt = bar->getComponent<RectTransform>();
        rt->anchorMax = c.anchorMax;
        rt->bleed = true;
        GameObject* child = rect(bar, "Child", {0, 0}, {0, 0});
        child->getComponent<RectTransform>()->stretch();
        RecordingPainter p;
        p.screen = {2340, 1080};
        ui->paint(p);
        ASSERT_EQ(p.sprites.size(), 2u);
        expectCorners(p.sprites[0].corners, c.drawn);
        const auto inner = p.sprites[1].corners;
        EXPECT_GE(inner[0].x, 90 - 1e-2f) << "its child keeps to the safe area";
        EXPECT_GE(inner[0].y, 30 - 1e-2f);
        EXPECT_LE(inner[2].x, 2280 + 1e-2f);
        EXPECT_LE(inner[2].y, 1040 + 1e-2f);
        bar->setActive(false);
    }
}

// A row of switches closes up over a hidden member and opens again when it shows; a switch's two
// faces share one place, whichever of them is shown.
TEST_F(UiFixture, ARowClosesUpOverAHiddenMemberAndOpensAgainWhenItShows) {
    GameObject* row = scene->createObject("Row", canvas);
    const char* names[] = {"LampOn", "LampOff", "Beam", "TailOn", "TailOff", "Last"};
    const float xs[] = {50, 50, 160, 270, 270, 380};
    std::vector<GameObject*> items;
    auto* layout = row->addComponent<RowLayout>();
    for (int i = 0; i < 6; ++i) {
        items.push_back(rect(row, names[i], {xs[i], -50}, {100, 90}, Vec2(0, 1)));
        layout->items.push_back(items.back());
    }
    items[1]->setActive(false);  // the off faces
    items[4]->setActive(false);
    auto xOf = [](GameObject* o) { return o->getComponent<RectTransform>()->anchoredPosition.x; };
    struct Case {
        std::vector<int> hidden;  // besides the two off faces, unless shown here by a negative index
        float beam, tail, last;
    };
    const Case cases[] = {
        {{}, 160, 270, 380},         // all shown: as laid out
        {{2}, 160, 160, 270},        // the beam hidden: the rest close up over its place
        {{2, 3, -4}, 160, 160, 270}, // the tail's other face, in the same place
        {{0, 2}, 160, 50, 160},      // the lamp too: everything after it moves to the front
        {{5}, 160, 270, 380},        // the last hidden moves nothing
        {{2, 3}, 160, 0, 160},       // the whole tail place hidden as well: the last follows the lamp
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 6; ++i) items[size_t(i)]->setActive(i != 1 && i != 4);
        for (int h : c.hidden) items[size_t(std::abs(h))]->setActive(h < 0);
        frame();
        SCOPED_TRACE(testing::Message() << "hidden " << testing::PrintToString(c.hidden));
        // Only a shown member has a place to check.
        const std::pair<int, float> want[] = {{2, c.beam}, {3, c.tail}, {4, c.tail}, {5, c.last}};
        for (const auto& [i, x] : want)
            if (items[size_t(i)]->activeSelf()) {
                EXPECT_EQ(xOf(items[size_t(i)]), x) << names[i];
            }
    }
}

}  // namespace
}  // namespace tv::test
