/*
 * Checks which object a screen point hits when rectangles overlap, nest, rotate or lie on
 * different canvases. Each test builds a small layout on a 1280 x 720 screen, then changes one
 * property at a time and casts again at the same points. The expected hit changes without a frame
 * in between.
 */
#include "UiFixture.h"
#include "platform/ui/Text.h"

namespace tv::test {
namespace {

TEST_F(UiFixture, TheTopmostRaycastTargetIsHit) {
    GameObject* below = rect(canvas, "Below", {0, 0}, {200, 200});   // x 540...740
    GameObject* above = rect(canvas, "Above", {50, 0}, {200, 200});  // x 590...790
    GameObject* label = scene->createObject("Label", below);
    label->addComponent<RectTransform>()->stretch();
    label->addComponent<Text>()->text = "Go";

    EXPECT_EQ(ui->raycast({640, 360}), above);
    EXPECT_EQ(ui->raycast({560, 360}), below);  // the label over it takes no pointers
    EXPECT_EQ(ui->raycast({780, 360}), above);
    EXPECT_EQ(ui->raycast({800, 360}), nullptr);

    above->getComponent<UiImage>()->raycastTarget = false;
    EXPECT_EQ(ui->raycast({640, 360}), below);
    above->getComponent<UiImage>()->raycastTarget = true;
    // Switching off the image alone is enough to let the point through, and so is hiding the whole
    // object below.
    above->getComponent<UiImage>()->setEnabled(false);
    EXPECT_EQ(ui->raycast({640, 360}), below);
    above->getComponent<UiImage>()->setEnabled(true);
    above->setActive(false);
    EXPECT_EQ(ui->raycast({640, 360}), below);
    above->setActive(true);

    // A child draws over its parent, so it is hit first.
    GameObject* child = rect(below, "Child", {0, 0}, {20, 20});
    EXPECT_EQ(ui->raycast({560, 360}), below);
    // The child is 20 wide, so this moves it from x 630...650 to 550...570, over the tested point.
    child->getComponent<RectTransform>()->anchoredPosition = Vec2(-80, 0);
    EXPECT_EQ(ui->raycast({560, 360}), child);
}

TEST_F(UiFixture, CanvasSortingOrderDecidesBetweenCanvases) {
    GameObject* button = rect(canvas, "Button", {0, 0}, {100, 100});
    GameObject* other = scene->createObject("Other");
    auto* otherCanvas = other->addComponent<Canvas>();
    // Created later, yet below the first canvas because of its lower order.
    otherCanvas->sortingOrder = -1;
    GameObject* cover = rect(other, "Cover", {0, 0}, {0, 0});
    cover->getComponent<RectTransform>()->stretch();

    EXPECT_EQ(ui->raycast({640, 360}), button);
    // Outside the button (x 590...690), so the lower canvas gets the point.
    EXPECT_EQ(ui->raycast({10, 10}), cover);
    otherCanvas->sortingOrder = 5;
    EXPECT_EQ(ui->raycast({640, 360}), cover);
    otherCanvas->setEnabled(false);
    EXPECT_EQ(ui->raycast({640, 360}), button);
    EXPECT_EQ(ui->raycast({10, 10}), nullptr);
}

TEST_F(UiFixture, RotatedRectanglesAreHitByTheirShape) {
    GameObject* bar = rect(canvas, "Bar", {0, 0}, {200, 20});
    bar->transform().setLocalEulerAngles({0, 0, 90});
    // Turned upright the bar covers x 630...650 and y 260...460. Unrotated it would span y
    // 350...370 and miss this point, but take the next one at x 720.
    EXPECT_EQ(ui->raycast({640, 450}), bar);
    EXPECT_EQ(ui->raycast({720, 360}), nullptr);
    EXPECT_EQ(ui->raycast({645, 270}), bar);
}

}  // namespace
}  // namespace tv::test
