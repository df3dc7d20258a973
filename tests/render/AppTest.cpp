/*
 * Checks the application layer without opening a window: URL filtering, resolution, quality,
 * quitting, the main camera's aspect and the safe-area insets. The fixture tests install an
 * Application on a headless engine, call it, and run engine.frame() where a change has to reach
 * the painter or a camera. The URL table needs no engine at all. The safe-area test builds its own
 * engine and render service, with a lambda standing in for the device.
 */
#include <gtest/gtest.h>

#include "RenderTestUtil.h"
#include "platform/app/Application.h"
#include "platform/app/SafeArea.h"
#include "platform/render/RenderService.h"
#include "platform/core/Log.h"

using namespace tv;
using tv::test::headlessDesc;
using tv::test::windowDesc;

namespace {
struct HeadlessApp : testing::Test {
    Engine engine{headlessDesc()};
    Application* app = nullptr;
    // A fatal failure here makes gtest skip the test body, so the tests can use app without
    // checking it. The scene must exist too, as the camera test dereferences engine.scene().
    void SetUp() override {
        std::string error;
        app = Application::install(engine, error);
        ASSERT_NE(app, nullptr) << error;
        engine.newScene("app-test");
    }
};
}  // namespace

// The scheme matches in either case and must be followed by a host; spaces and line breaks are
// refused, while shell characters in the path are accepted.
TEST(Url, OnlyHttpAndHttpsAddressesAreOpenable) {
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {
        {"https://example.org/privacy", true},
        {"http://example.org", true},
        {"HTTPS://Example.org/a?b=c&d=e", true},
        {"https://example.org/path;$(id)&x='y'", true},  // harmless: no shell ever sees it
        {"ftp://example.org/file", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"mailto:someone@example.org", false},
        {"http://", false},
        {"https:///no-host", false},
        {"http//missing-colon.org", false},
        {"http://a b.org", false},
        {"http://example.org/\nsecond-line", false},
        {"-https://example.org", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(Application::isOpenableUrl(c.url), c.ok) << c.url;
}

TEST_F(HeadlessApp, OpenUrlLogsInsteadOfLaunchingAndRefusesOtherSchemes) {
    int launches = 0;
    // The comma expression counts the call and then reports success, so a launch by mistake would
    // show only in the counter.
    app->setUrlLauncher([&](const std::vector<std::string>&) { return ++launches, true; });
    LogCapture log;
    EXPECT_TRUE(app->openUrl("https://example.org/privacy"));
    EXPECT_TRUE(log.contains("https://example.org/privacy"));
    EXPECT_EQ(launches, 0);  // headless never starts a browser
    log.clear();
    EXPECT_FALSE(app->openUrl("file:///etc/passwd"));
    EXPECT_TRUE(log.contains("refused"));
    EXPECT_EQ(launches, 0);
}

TEST_F(HeadlessApp, ResolutionQualityAndQuit) {
    EXPECT_EQ(app->screenSize(), Vec2(1280, 720));
    app->setResolution(1920, 1080, true);
    EXPECT_EQ(app->screenSize(), Vec2(1920, 1080));
    EXPECT_EQ(engine.service<RenderService>()->painter().screenSize(), Vec2(1280, 720));  // until the next frame
    engine.frame(1.0 / 60);
    EXPECT_EQ(engine.service<RenderService>()->painter().screenSize(), Vec2(1920, 1080));
    // One bad dimension rejects the whole call: the valid 720 is not taken either, and the size
    // stays 1920 x 1080.
    app->setResolution(0, 720, false);  // nonsense is ignored
    EXPECT_EQ(app->screenSize(), Vec2(1920, 1080));

    EXPECT_EQ(app->qualityNames(),
              (std::vector<std::string>{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"}));
    // Levels are indexes into the names above, so 5 is the last of the six.
    app->setQualityLevel(5);
    EXPECT_EQ(app->qualityLevel(), 5);
    EXPECT_EQ(engine.service<RenderService>()->quality().name, "Fantastic");

    EXPECT_FALSE(engine.quitRequested());
    app->quit();
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(HeadlessApp, MainCameraAspectWaitsForACamera) {
    Scene& s = *engine.scene();
    // False means not applied yet, but the ratio is remembered: the first frame with a tagged
    // camera sets it, with no second call.
    EXPECT_FALSE(app->setMainCameraAspect(16.f / 9.f));
    GameObject* o = s.createObject("Cam");
    o->setTag("MainCamera");
    auto* cam = o->addComponent<Camera>();
    EXPECT_FALSE(cam->hasAspectOverride());
    engine.frame(1.0 / 60);
    EXPECT_TRUE(cam->hasAspectOverride());
    // A square screen would give an aspect of 1 if the override were lost.
    app->setResolution(1000, 1000, false);
    EXPECT_FLOAT_EQ(cam->aspect(), 16.f / 9.f);  // the override holds whatever the screen
    EXPECT_FLOAT_EQ(app->mainCameraAspect(), 16.f / 9.f);
    // With a camera present the call takes effect at once, without a frame.
    EXPECT_TRUE(app->setMainCameraAspect(2.f));
    EXPECT_FLOAT_EQ(cam->aspect(), 2.f);
}

TEST_F(HeadlessApp, ScreenshotsNeedAWindow) {
    LogCapture log;
    EXPECT_FALSE(app->saveScreenshot(testing::TempDir() + "/never.png"));
    EXPECT_TRUE(log.contains("no window"));
}

TEST(SafeArea, TheWatchTurnsTheDevicesReadingIntoInsetsAndKeepsThemCurrent) {
    Engine engine;
    auto& render = engine.addService(std::make_unique<RenderService>());
    render.setScreenSize(2340, 1080);
    render.setDrawableSize(2340, 1080);
    // Sevens rather than zeros, so insets left alone can be told from insets reset to nothing.
    render.setSafeInsets({7, 7, 7, 7});
    std::optional<Vec4> reading;  // what the device reports; nothing at first
    int asked = 0;
    // The lambda holds reading and asked by reference, so assigning reading later changes what the
    // next check sees.
    engine.addService(std::make_unique<SafeAreaWatch>(render, [&] {
        ++asked;
        return reading;
    }));
    engine.newScene("safe");
    engine.frame(1.0 / 60);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(render.safeInsets(), Vec4(7, 7, 7, 7)) << "no reading leaves the insets as they were";

    // A notch on the left of a landscape phone, then the phone turned the other way round: the
    // same size, so it is seen on a later check.
    reading = Vec4(0.04f, 0.02f, 0, 0);
    // A full interval of frames is sure to include a check. The reading is in fractions of the
    // screen and the insets in pixels: 0.04 of 2340 is 93.6 and 0.02 of 1080 is 21.6.
    for (int i = 0; i < SafeAreaWatch::kRecheckFrames; ++i) engine.frame(1.0 / 60);
    EXPECT_NEAR(render.safeInsets().x, 0.04f * 2340, 1e-2);
    EXPECT_NEAR(render.safeInsets().y, 0.02f * 1080, 1e-2);
    const int before = asked;
    engine.frame(1.0 / 60);
    EXPECT_EQ(asked, before) << "not asked every frame";
    reading = Vec4(0, 0.02f, 0.04f, 0);
    for (int i = 0; i < SafeAreaWatch::kRecheckFrames; ++i) engine.frame(1.0 / 60);
    EXPECT_NEAR(render.safeInsets().x, 0, 1e-4);
    EXPECT_NEAR(render.safeInsets().z, 0.04f * 2340, 1e-2);

    // A new framebuffer size is read at once; a wild reading never covers more than under half.
    reading = Vec4(2.0f, -1.0f, 0.1f, 0.5f);
    render.setScreenSize(1080, 2340);
    render.setDrawableSize(1080, 2340);
    engine.frame(1.0 / 60);
    // Each side is clamped to between 0 and 0.45 of its dimension: 2.0 becomes 0.45, or 486 of
    // 1080, -1.0 becomes 0, 0.1 passes as 108, and 0.5 becomes 0.45, or 1053 of 2340. Opposite
    // sides together thus leave at least a tenth of the screen.
    EXPECT_NEAR(render.safeInsets().x, 0.45f * 1080, 1e-2);
    EXPECT_NEAR(render.safeInsets().y, 0, 1e-4);
    EXPECT_NEAR(render.safeInsets().z, 0.1f * 1080, 1e-2);
    EXPECT_NEAR(render.safeInsets().w, 0.45f * 2340, 1e-2);
}
