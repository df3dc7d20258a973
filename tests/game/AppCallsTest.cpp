// The menus' calls into the application: screen set-up on wake, web links and quitting.
#include <gtest/gtest.h>

#include "GameFixture.h"
#include "game/HomeButtons.h"
#include "game/MainMenu.h"
#include "game/MainUtility.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"

using namespace tv;
using namespace tv::test;

namespace {

struct AppCallsTest : GameTest {
    Application* app = nullptr;
    AppCallsTest() {
        std::string error;
        app = Application::install(engine, AppOptions{}, error);
        EXPECT_NE(app, nullptr) << error;
    }
    Camera* mainCamera(const char* name = "Main Camera") {
        GameObject* o = make(name);
        o->setTag("MainCamera");
        return o->addComponent<Camera>();
    }
    MainUtility* wake(int x, int y) {
        GameObject* o = make("Utility");
        o->setActive(false);
        auto* u = o->addComponent<MainUtility>();
        u->xResolution = x;
        u->yResolution = y;
        o->setActive(true);
        return u;
    }
};

}  // namespace

TEST_F(AppCallsTest, WakeSetsTheResolutionAndASixteenByNineCameraWhateverTheScreen) {
    Camera* cam = mainCamera();
    wake(1024, 768);
    EXPECT_EQ(app->screenSize(), Vec2(1024, 768));
    EXPECT_NEAR(cam->aspect(), 16.0f / 9.0f, 1e-6);
    EXPECT_EQ(store().getInt(StoreKey::FirstRun), 3);
}

TEST_F(AppCallsTest, WithoutAMainCameraTheDefaultsAreStillStoredAndTheFirstCameraGetsTheAspect) {
    wake(1280, 720);
    EXPECT_EQ(store().getInt(StoreKey::Coins), 1400);
    engine.frame(kFrame);
    Camera* late = mainCamera("Late Camera");
    engine.frame(kFrame);
    EXPECT_NEAR(late->aspect(), 16.0f / 9.0f, 1e-6);
}

TEST_F(AppCallsTest, LinksOpenTheirAddressesAndOnlyWebAddressesAreOpened) {
    auto* home = make("Home")->addComponent<HomeButtons>();
    struct Case {
        const char* handler;
        std::string address;
    } cases[] = {
        {"Privacypolicypressed", home->privacyPolicyUrl}, {"RateUspressed", home->rateUsAddress()},
        {"Crofterra", home->farmingGameAddress()},         {"TruckGame", home->truckGameAddress()},
        {"AllGames", home->allGamesAddress()},             {"MyYTChannel", home->channelUrl},
    };
    for (const Case& c : cases) {
        LogCapture log;
        press(*home, c.handler);
        EXPECT_TRUE(log.contains(c.address)) << c.handler << ": " << log.text();
        EXPECT_FALSE(log.contains("refused")) << c.handler;
    }
    auto* u = wake(1280, 720);
    LogCapture log;
    u->OpenURL("https://example.org/page");
    EXPECT_TRUE(log.contains("https://example.org/page"));
    log.clear();
    u->OpenURL("file:///etc/passwd");
    EXPECT_TRUE(log.contains("refused"));
}

TEST_F(AppCallsTest, QuitButtonsStopTheGame) {
    auto* menu = make("Menu")->addComponent<MainMenu>();
    menu->Exit();
    EXPECT_TRUE(engine.quitRequested());
}
