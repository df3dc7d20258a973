/*
 * Plays the start button's and the end panel's interstitial adverts through an AdService with a
 * fixed fill delay, then checks what the player would see. AdvertTest owns the two panels that a
 * StartButton swaps, and running frames is what lets a pending load fill or fail. Tests press,
 * close and reload by hand, then read the service's state and counters. The last test draws the
 * showing advert's cover into a TextRecorder, which keeps strings and a sprite count instead of
 * drawing.
 */
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "GameTypes.h"
#include "game/AdIds.h"
#include "game/AdsScript.h"
#include "game/NextLevelAd.h"
#include "game/StartButton.h"
#include "platform/ads/Ads.h"

using namespace tv;
using namespace tv::test;

namespace {

struct AdvertTest : GameTest {
    AdService* ads = nullptr;
    GameObject* selection = make("SelectionCanvas");
    GameObject* drivePanel = make("DriveCanvas");

    // The drive panel begins hidden and the selection panel shown, so driving() is false until a
    // press swaps them.
    AdvertTest() {
        ads = &AdService::of(engine);
        // The delay sits between the two waits used below: a single frame leaves a load pending,
        // while seconds(1) outlasts it.
        ads->setFillDelay(0.5);
        drivePanel->setActive(false);
    }
    StartButton* startButton() {
        auto* s = make("Start")->addComponent<StartButton>();
        s->DriveCanvas = drivePanel;
        s->SelectionCanvas = selection;
        return s;
    }
    // Both halves are needed: a press that showed the drive panel but left the selection up would
    // not count.
    bool driving() const { return drivePanel->activeSelf() && !selection->activeSelf(); }
    // Adding 0.5 makes the truncating cast round to nearest, so seconds(1) runs int(60.5) = 60
    // frames.
    void seconds(double s) { engine.runFrames(int(s * 60 + 0.5), kFrame); }
};

}  // namespace

TEST_F(AdvertTest, StartBeforeTheAdvertHasLoadedSwapsThePanelsAndShowsNothingLater) {
    auto* s = startButton();
    engine.frame(kFrame);
    EXPECT_EQ(ads->pendingLoads(), 1);
    s->startpressed();
    EXPECT_TRUE(driving());
    EXPECT_FALSE(ads->showing());
    seconds(1);
    ASSERT_NE(s->interstitialAd(), nullptr) << "it loads in the meantime";
    EXPECT_EQ(s->interstitialAd()->adUnitId(), ads::kStartUnitId);
    EXPECT_FALSE(ads->showing()) << "that press does not show the late advert";
    EXPECT_EQ(ads->shownCount(), 0);
}

TEST_F(AdvertTest, ALoadedAdvertShowsOnceAndASecondPressOnlySwapsPanels) {
    auto* s = startButton();
    seconds(1);
    ASSERT_NE(s->interstitialAd(), nullptr);
    s->startpressed();
    EXPECT_TRUE(driving());
    EXPECT_TRUE(ads->showing());
    EXPECT_EQ(engine.time().timeScale, 0) << "the advert pauses the game";
    ads->closeShowing();
    // Puts the panels back by hand, so the second press has a swap to make.
    selection->setActive(true);
    drivePanel->setActive(false);
    s->startpressed();
    EXPECT_TRUE(driving());
    EXPECT_FALSE(ads->showing());
    EXPECT_EQ(ads->shownCount(), 1);
    seconds(3);
    EXPECT_EQ(ads->pendingLoads(), 0) << "no new load after a show";
}

TEST_F(AdvertTest, AFailedLoadHoldsNoAdvertAndTheButtonsStillWork) {
    // Set before either component exists, so their first loads already meet the failing mode.
    ads->setMode(AdMode::Fail);
    auto* s = startButton();
    auto* end = make("EndPanel")->addComponent<NextLevelAd>();
    seconds(2);
    EXPECT_EQ(s->interstitialAd(), nullptr);
    EXPECT_EQ(end->interstitialAd(), nullptr);
    EXPECT_EQ(ads->pendingLoads(), 0) << "no retry";
    s->startpressed();
    end->showad();
    EXPECT_TRUE(driving());
    EXPECT_EQ(ads->shownCount(), 0);
}

TEST_F(AdvertTest, EndPanelAdvertShowsBesideTheNextLevelLoadAndOutlivesTheScene) {
    GameObject* button = make("NextButton");
    auto* ad = button->addComponent<NextLevelAd>();
    auto* flow = button->addComponent<AdsScript>();
    seconds(1);
    ASSERT_NE(ad->interstitialAd(), nullptr);
    EXPECT_EQ(ad->interstitialAd()->adUnitId(), ads::kEndOfLevelUnitId);
    ad->showad();
    flow->nextLevel(4);  // NextLevelE
    EXPECT_EQ(sceneAfterFrame(), 17);
    EXPECT_TRUE(ads->showing()) << "the next scene loads under the advert";
    // Closed only after the scene change, when the time scale must still return to 1 or the next
    // level would start frozen.
    ads->closeShowing();
    EXPECT_EQ(engine.time().timeScale, 1);
}

TEST_F(AdvertTest, RequestInterstitialReplacesTheHeldAdvert) {
    auto* s = startButton();
    seconds(1);
    // Holding a share keeps the old advert alive to be asked whether it was destroyed, and keeps
    // its address from being reused by the new one.
    std::shared_ptr<InterstitialAd> first = s->interstitialAd();
    ASSERT_NE(first, nullptr);
    s->RequestInterstitial();
    EXPECT_TRUE(first->destroyed());
    EXPECT_EQ(s->interstitialAd(), nullptr);
    seconds(1);
    ASSERT_NE(s->interstitialAd(), nullptr);
    EXPECT_NE(s->interstitialAd(), first);
}

namespace {

// Keeps the lines the advert cover writes, in order.
class TextRecorder : public Painter2D {
public:
    std::vector<std::string> texts;
    int sprites = 0;
    Vec2 screenSize() const override { return {1280, 720}; }
    void sprite(Sprite, const std::array<Vec2, 4>&, Color) override { ++sprites; }
    void text(std::string_view s, Vec2, float, Color) override { texts.emplace_back(s); }
    // Half the pixel height per byte: "Advert" at 20 px measures 60 by 20.
    Vec2 measureText(std::string_view s, float px) override { return {float(s.size()) * px * 0.5f, px}; }
};

}  // namespace

// The platform's cover shows a plain card until the game, as it starts, gives it the house advert.
TEST_F(AdvertTest, TheCoverShowsAPlainCardUntilTheGameGivesItTheHouseAdvert) {
    std::shared_ptr<InterstitialAd> ad;
    AdLoad load = ads->loadInterstitial("u", ads->makeRequest(), [&](auto a, auto) { ad = a; });
    seconds(1);
    ASSERT_NE(ad, nullptr);
    ad->show();

    TextRecorder plain;
    ads->drawOverlay(plain);
    EXPECT_EQ(plain.texts, (std::vector<std::string>{"Advert", "X"}));

    // The advert stays up across this call, so both recorders draw the same one and only the
    // cover's content differs.
    installGameServices(engine);
    TextRecorder house;
    ads->drawOverlay(house);
    EXPECT_EQ(house.texts, (std::vector<std::string>{"Tillverra", "Twenty fields are waiting.", "Drive on!",
                                                      "Advert", "X"}));
    EXPECT_GT(house.sprites, plain.sprites);
}
