// The menus' calls into the application: screen set-up on wake, web links and quitting.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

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
        // GoogleTest's fatal assertions cannot be used in a constructor, so a failed install is
        // reported with EXPECT and leaves app null.
        std::string error;
        app = Application::install(engine, error);
        EXPECT_NE(app, nullptr) << error;
    }
    Camera* mainCamera(const char* name = "Main Camera") {
        GameObject* o = make(name);
        o->setTag("MainCamera");
        return o->addComponent<Camera>();
    }
    // The object is inactive while the component is added, so waking waits until both resolution
    // fields are set. On an active object the component would wake with its defaults instead.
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
    // The height as asked; the width keeps the device's own shape (16:9 here), so nothing stretches.
    EXPECT_EQ(app->screenSize(), Vec2(1365, 768));
    // The rounded screen is 1365 / 768 = 1.7773, about 0.0004 off 16:9, so this tolerance passes
    // only if the aspect is set from the ratio itself and not from the screen size.
    EXPECT_NEAR(cam->aspect(), 16.0f / 9.0f, 1e-6);
    EXPECT_EQ(store().getInt(StoreKey::FirstRun), 3);
}

struct DeviceCase {
    int w, h;
    Vec2 screen;
    bool narrower;  // narrower than 16:9: the vertical view widens so the framing's width fits
};

// Built on GameTest and not on AppCallsTest, because each case must install the Application with
// its own window size.
class DeviceShapes : public GameTest, public testing::WithParamInterface<DeviceCase> {};

TEST_P(DeviceShapes, WakeKeepsTheDeviceShapeAndTheSixteenByNineFraming) {
    const DeviceCase c = GetParam();
    std::string error;
    WindowDesc w;
    w.width = c.w;
    w.height = c.h;
    Application* app = Application::install(engine, w, error);
    ASSERT_NE(app, nullptr) << error;
    GameObject* camObject = make("Main Camera");
    camObject->setTag("MainCamera");
    auto* cam = camObject->addComponent<Camera>();
    cam->fieldOfView = 60;
    GameObject* u = make("Utility");
    u->setActive(false);
    u->addComponent<MainUtility>();
    u->setActive(true);
    EXPECT_EQ(app->screenSize(), c.screen);
    EXPECT_NEAR(cam->aspect(), 16.0f / 9.0f, 1e-6);
    EXPECT_NEAR(cam->screenAspect(), float(c.w) / float(c.h), 2e-3);
    // On a 4:3 screen the half angle's tangent grows from 0.577 to 0.577 * (16/9) / (4/3) = 0.770,
    // a vertical view of about 75 degrees, well past the 60.5 bound.
    if (c.narrower) EXPECT_GT(cam->viewFieldOfView(), 60.5f);
    else EXPECT_FLOAT_EQ(cam->viewFieldOfView(), 60);
    // A point on the framing's right edge, level with the camera, is on screen: at its very edge
    // on a narrower screen.
    const float half = std::tan(glm::radians(30.f)) * 16.f / 9.f;
    // The half width at distance 1 is tan(30°) * 16/9 = 1.026, so ten units ahead the edge lies
    // 10.26 to the right. On 2340x1080 that lands near x = 0.91; at exactly 16:9 it lands on 1,
    // hence the small allowance below.
    const Vec3 edge = cam->worldToViewportPoint(camObject->transform().position() + Vec3(half * 10, 0, 10));
    EXPECT_LE(edge.x, 1.0f + 1e-4f);
    if (c.narrower) {
        EXPECT_NEAR(edge.x, 1.0f, 1e-3);
    }
}

// The expected sizes are all 720 high with the device's own ratio: 2340x1080 gives 720 * 2340 /
// 1080 = 1560 wide.
INSTANTIATE_TEST_SUITE_P(Phones, DeviceShapes,
                         testing::Values(DeviceCase{2340, 1080, {1560, 720}, false},
                                         DeviceCase{1920, 1080, {1280, 720}, false},
                                         DeviceCase{1024, 768, {960, 720}, true},
                                         DeviceCase{800, 600, {960, 720}, true}),
                         [](const testing::TestParamInfo<DeviceCase>& i) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique, so no two cases may share a size.
                             return std::to_string(i.param.w) + "x" + std::to_string(i.param.h);
                         });

TEST_F(AppCallsTest, WithoutAMainCameraTheDefaultsAreStillStoredAndTheFirstCameraGetsTheAspect) {
    wake(1280, 720);
    EXPECT_EQ(store().getInt(StoreKey::Coins), 1400);
    // This frame passes with no camera in the scene, so the aspect must still be waiting when one
    // appears later.
    engine.frame(kFrame);
    Camera* late = mainCamera("Late Camera");
    engine.frame(kFrame);
    EXPECT_NEAR(late->aspect(), 16.0f / 9.0f, 1e-6);
}

TEST_F(AppCallsTest, LinksOpenTheirAddressesAndOnlyWebAddressesAreOpened) {
    auto* home = make("Home")->addComponent<HomeButtons>();
    // Addresses are read from the component itself, so the loop checks which handler opens which
    // address, not how the addresses are spelt.
    struct Case {
        const char* handler;
        std::string address;
    } cases[] = {
        {"Privacypolicypressed", home->privacyPolicyUrl}, {"RateUspressed", home->rateUsAddress()},
        {"Crofterra", home->farmingGameAddress()},         {"TruckGame", home->truckGameAddress()},
        {"AllGames", home->allGamesAddress()},             {"MyYTChannel", home->channelUrl},
    };
    for (const Case& c : cases) {
        // A new capture each time, so an address logged by an earlier handler cannot satisfy a
        // later one.
        LogCapture log;
        press(*home, c.handler);
        EXPECT_TRUE(log.contains(c.address)) << c.handler << ": " << log.text();
        EXPECT_FALSE(log.contains("refused")) << c.handler;
    }
    auto* u = wake(1280, 720);
    LogCapture log;
    u->OpenURL("https://example.org/page");
    EXPECT_TRUE(log.contains("https://example.org/page"));
    // Cleared so that the refusal looked for next can only come from the file address.
    log.clear();
    u->OpenURL("file:///etc/passwd");
    EXPECT_TRUE(log.contains("refused"));
}

TEST_F(AppCallsTest, QuitButtonsStopTheGame) {
    auto* menu = make("Menu")->addComponent<MainMenu>();
    // Exit leaves a request on the engine and does not end the process, which is why the test can
    // read it back.
    menu->Exit();
    EXPECT_TRUE(engine.quitRequested());
}
