// Pausing: what stops the game, what starts it again, and that nothing leaves it stopped.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/PauseMenu.h"
#include "game/StartButton.h"
#include "game/TurnNotice.h"
#include "platform/ads/Ads.h"
#include "platform/core/Time.h"

using namespace tv;
using namespace tv::test;

namespace {

struct PauseTest : GameTest {
    GameObject* menu = make("PausePanel");
    GameObject* settings = make("SettingsPanel");
    GameObject* confirm = make("ConfirmHome");
    GameObject* help = make("Help");
    GameObject* drive = make("DrivePanel");
    PauseMenu* pause = nullptr;

    PauseTest() {
        for (GameObject* o : {menu, settings, confirm, help}) o->setActive(false);
        pause = make("Canvas")->addComponent<PauseMenu>();
        pause->pausePanel = menu;
        pause->settingsPanel = settings;
        pause->confirmHome = confirm;
        pause->help = help;
        pause->drivePanel = drive;
        engine.frame(kFrame);
    }
    // Game seconds that pass during `n` frames.
    double gameTimeOver(int n) {
        const double t0 = engine.time().time;
        engine.runFrames(n, kFrame);
        return engine.time().time - t0;
    }
    std::string shown() const {
        std::string s;
        for (GameObject* o : {menu, settings, confirm}) s += o->activeSelf() ? o->name() + " " : "";
        return s;
    }
};

}  // namespace

TEST_F(PauseTest, EveryWayOfPausingStopsGameTimeAndResumingStartsIt) {
    EXPECT_NEAR(gameTimeOver(30), 0.5, 1e-6);
    pause->Pause();
    EXPECT_EQ(gameTimeOver(30), 0);
    pause->Resume();
    EXPECT_NEAR(gameTimeOver(30), 0.5, 1e-6);

    // Losing focus while driving opens the menu; the frame that brings the news has begun already.
    Input::of(engine).pushEvent({InputEventType::FocusLost});
    EXPECT_LE(gameTimeOver(30), kFrame + 1e-9);
    EXPECT_EQ(shown(), "PausePanel ");
    pause->Resume();

    // The key help holds the game while it is shown, without the menu.
    help->setActive(true);
    EXPECT_LE(gameTimeOver(30), kFrame + 1e-9);
    EXPECT_EQ(shown(), "");
    help->setActive(false);
    EXPECT_GT(gameTimeOver(30), 0.4);

    // Settings and the home question hold it too, and going back leads where it came from.
    pause->Pause();
    pause->OpenSettings();
    EXPECT_EQ(shown(), "SettingsPanel ");
    EXPECT_EQ(gameTimeOver(10), 0);
    pause->CloseSettings();
    EXPECT_EQ(shown(), "PausePanel ");
    pause->AskHome();
    EXPECT_EQ(shown(), "ConfirmHome ");
    pause->CancelHome();
    EXPECT_EQ(shown(), "PausePanel ");
    pause->Resume();
    pause->AskHome();  // the drive panel's HOME: no menu behind the question
    EXPECT_EQ(gameTimeOver(10), 0);
    pause->CancelHome();
    EXPECT_EQ(shown(), "");
    EXPECT_GT(gameTimeOver(10), 0.1);
}

TEST_F(PauseTest, FocusLossOutsideTheDriveDoesNotOpenTheMenu) {
    drive->setActive(false);
    Input::of(engine).pushEvent({InputEventType::FocusLost});
    engine.frame(kFrame);
    EXPECT_EQ(shown(), "");
    EXPECT_GT(gameTimeOver(10), 0.1);
}

// A phone turned upright gets the notice on every screen; while driving the level pauses under it,
// and turned back the player finds the pause menu, not a tractor that drove on unseen.
TEST_F(PauseTest, TurningThePhoneUprightShowsTheNoticeAndPausesADrive) {
    GameObject* notice = make("Notice");
    notice->setActive(false);
    make("Turn")->addComponent<TurnNotice>()->notice = notice;
    struct Case {
        Vec2 screen;
        bool driving, noticed;
        const char* menu;
    } cases[] = {
        {{2340, 1080}, true, false, ""},           {{1080, 2340}, true, true, "PausePanel "},
        {{1080, 2340}, false, true, ""},           {{720, 720}, true, false, ""},  // square: as wide as tall
        {{600, 800}, false, true, ""},             {{800, 600}, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << (c.driving ? " driving" : ""));
        pause->Resume();
        drive->setActive(c.driving);
        Input::of(engine).setScreenSize(c.screen);
        engine.runFrames(2, kFrame);
        EXPECT_EQ(notice->activeSelf(), c.noticed);
        EXPECT_EQ(shown(), c.menu);
        EXPECT_EQ(engine.time().paused, *c.menu != 0);
    }
}

TEST_F(PauseTest, AnAdvertClosingDuringAPauseKeepsItPaused) {
    AdService& ads = AdService::of(engine);
    ads.setFillDelay(0.1);
    auto* start = make("Start")->addComponent<StartButton>();
    engine.runFrames(30, kFrame);
    ASSERT_NE(start->interstitialAd(), nullptr);
    start->startpressed();
    ASSERT_TRUE(ads.showing());
    pause->Pause();  // the app went to the background under the advert
    ads.closeShowing();
    EXPECT_EQ(gameTimeOver(10), 0) << "still paused once the advert is gone";
    pause->Resume();
    EXPECT_GT(gameTimeOver(10), 0.1);
}

TEST_F(PauseTest, LeavingTheSceneNeverLeavesTheGameStopped) {
    pause->Pause();
    engine.frame(kFrame);
    ASSERT_TRUE(engine.time().paused);
    pause->ConfirmHome();
    engine.frame(kFrame);
    EXPECT_FALSE(engine.time().paused);
    EXPECT_EQ(engine.time().effectiveScale(), 1);
    EXPECT_EQ(engine.scene()->buildIndex(), 0);
}
