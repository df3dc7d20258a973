#include "UiFixture.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace tv::test {
namespace {

TEST_F(UiFixture, ImagesPaintTheirSpriteCornersAndTintedColour) {
    GameObject* horn = rect(canvas, "Horn", {0, 0}, {100, 50});
    auto* img = horn->getComponent<UiImage>();
    img->sprite = Sprite::Horn;
    img->color = {1, 0.5f, 0, 1};
    add<Button>(horn)->pressedColor = {0.5f, 0.5f, 0.5f, 1};

    RecordingPainter p;
    ui->paint(p);
    ASSERT_EQ(p.sprites.size(), 1u);
    EXPECT_EQ(p.sprites[0].sprite, Sprite::Horn);
    EXPECT_EQ(p.sprites[0].corners[0], Vec2(590, 335));
    EXPECT_EQ(p.sprites[0].corners[2], Vec2(690, 385));
    EXPECT_EQ(p.sprites[0].tint, (Color{1, 0.5f, 0, 1}));

    fingerDown(1, {640, 360});
    frame();
    p.sprites.clear();
    ui->paint(p);
    ASSERT_EQ(p.sprites.size(), 1u);
    EXPECT_EQ(p.sprites[0].tint, (Color{0.5f, 0.25f, 0, 1}));

    // Hidden, transparent and "None" sprites.
    img->color.a = 0;
    p.sprites.clear();
    ui->paint(p);
    EXPECT_TRUE(p.sprites.empty());
    img->color.a = 1;
    img->sprite = Sprite::None;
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
    big.screen = Vec2(2560, 1440);
    text->alignment = TextAnchor::UpperLeft;
    text->text = "Best Time\n03:07";
    ui->paint(big);
    ASSERT_EQ(big.texts.size(), 2u);
    EXPECT_FLOAT_EQ(big.texts[0].size, 40.f);
    EXPECT_FLOAT_EQ(big.texts[0].origin.x, 880.f);
    EXPECT_EQ(big.texts[1].text, "03:07");
    EXPECT_GT(big.texts[0].origin.y, big.texts[1].origin.y);  // second line below the first
    EXPECT_LT(big.texts[0].origin.y, 820.f);
}

TEST(UiRendering, TheSceneRenderSystemPaintsTheUi) {
    Engine engine;
    auto& rs = engine.addService(std::make_unique<RenderService>());
    Scene& scene = engine.newScene("ui");
    GameObject* c = scene.createObject("Canvas");
    c->addComponent<Canvas>();
    GameObject* b = scene.createObject("B", c);
    b->addComponent<RectTransform>();
    b->addComponent<UiImage>();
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
        painter.resetCounts();
        button->interactable = false;
        engine.frame(1.0 / 60);
        EXPECT_EQ(painter.spriteCount(), observes ? 1 : 0);
        EXPECT_EQ(rs.showing(), observes);
        EXPECT_EQ(image->tint(), button->disabledColor);
    }
}

}  // namespace
}  // namespace tv::test
