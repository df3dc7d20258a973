// The window's event pump, fed with synthetic SDL events: coordinates reach the input sink in
// screen pixels from the bottom-left, keys as SDL keycodes, and F11 / F12 act on the window.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "RenderTestUtil.h"
#include "platform/app/Application.h"
#include "platform/app/Window.h"
#include "platform/input/Keys.h"

using namespace tv;

namespace {

// Each test gets its own engine and a hidden 320 by 180 window. Tests queue events with push(),
// deliver them with pumpEvents() or a whole engine.frame(), then search seen, which the sink fills
// in arrival order and nothing clears within a test.
struct Pump : testing::Test {
    Engine engine{test::windowDesc()};
    Application* app = nullptr;
    std::vector<InputEvent> seen;
    std::string dataDir;

    void SetUp() override {
        // SDL picks its video driver when video starts, so this has to come before install(). With
        // neither variable set, the offscreen driver stands in for a display; an explicit
        // SDL_VIDEODRIVER is kept.
        if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
        // The process id keeps concurrent runs apart, and removing leftovers matters to the test
        // that counts the .png files here.
        dataDir = testing::TempDir() + "/tv-events-" + std::to_string(getpid());
        std::filesystem::remove_all(dataDir);
        WindowDesc w;
        w.windowed = true;
        w.width = 320;
        w.height = 180;
        w.vsync = false;
        w.hidden = true;
        engine.setDataDir(dataDir);
        std::string error;
        app = Application::install(engine, w, error);
        // Skipping in SetUp keeps the test body from running, so the tests use app without a null
        // check. TearDown still runs.
        if (!app) GTEST_SKIP() << "no window: " << error;
        engine.newScene("events");
        // Pumping first moves pending system events into SDL's queue, where the flush can drop
        // them; otherwise they could turn up in a test's own pump.
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);  // whatever the window made of itself
        app->setEventSink([this](const InputEvent& e) { seen.push_back(e); });
    }
    void TearDown() override { std::filesystem::remove_all(dataDir); }

    // SDL_PushEvent returns 1 when the event is queued, 0 when it is filtered out and a negative
    // value on error. A failed assert leaves only this helper; the calling test goes on.
    void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // Returns the earliest event of the type, or null. The pointer goes into seen, so a later pump
    // that appends may invalidate it.
    const InputEvent* first(InputEventType t) const {
        for (const InputEvent& e : seen)
            if (e.type == t) return &e;
        return nullptr;
    }
};

}  // namespace

TEST_F(Pump, PointerPositionsArriveInScreenPixelsFromTheBottomLeft) {
    Vec2 win = app->window()->windowSize();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 20;
    push(e);
    e = {};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 30;
    e.motion.y = 25;
    e.motion.xrel = 20;
    e.motion.yrel = 5;  // down on the window
    push(e);
    e = {};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.75f;
    push(e);
    e = {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = 2;
    e.wheel.y = 2;
    push(e);
    app->pumpEvents();

    Vec2 screen = app->screenSize();
    const InputEvent* down = first(InputEventType::MouseDown);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->id, MouseButton::Left);
    EXPECT_NEAR(down->position.x, 10 * screen.x / win.x, 1e-3);
    // SDL counts y down from the top: if window and screen are both 180 high, 20 becomes 160.
    EXPECT_NEAR(down->position.y, (win.y - 20) * screen.y / win.y, 1e-3);
    const InputEvent* move = first(InputEventType::MouseMove);
    ASSERT_NE(move, nullptr);
    EXPECT_NEAR(move->delta.x, 20 * screen.x / win.x, 1e-3);
    EXPECT_NEAR(move->delta.y, -5 * screen.y / win.y, 1e-3);  // down the window is down the screen
    const InputEvent* finger = first(InputEventType::FingerDown);
    ASSERT_NE(finger, nullptr);
    EXPECT_EQ(finger->id, 7);
    EXPECT_NEAR(finger->position.x, 0.25f * screen.x, 1e-3);
    // SDL gives finger positions as fractions from the top left, so 0.75 down is 0.25 up, or 45 on
    // a screen 180 high.
    EXPECT_NEAR(finger->position.y, 0.25f * screen.y, 1e-3);
    const InputEvent* wheel = first(InputEventType::MouseWheel);
    ASSERT_NE(wheel, nullptr);
    EXPECT_FLOAT_EQ(wheel->delta.y, 2);
}

TEST_F(Pump, KeysPassAsKeycodesWithoutRepeatsAndQuitStopsTheEngine) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_w;
    push(e);
    e.key.repeat = 1;  // held: not a new press
    push(e);
    e = {};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = SDLK_w;
    push(e);
    app->pumpEvents();
    int downs = 0, ups = 0;
    for (const InputEvent& ev : seen) {
        if (ev.type == InputEventType::KeyDown && ev.id == Key::W) ++downs;
        if (ev.type == InputEventType::KeyUp && ev.id == Key::W) ++ups;
    }
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);

    // Checked before the quit event is pushed, so the true result below can be put down to that
    // event.
    EXPECT_FALSE(engine.quitRequested());
    e = {};
    e.type = SDL_QUIT;
    push(e);
    app->pumpEvents();
    EXPECT_NE(first(InputEventType::Quit), nullptr);
    EXPECT_TRUE(engine.quitRequested());
}

TEST_F(Pump, F12SavesAScreenshotIntoTheDataFolder) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_F12;
    push(e);
    engine.frame(1.0 / 60);  // the frame pumps, draws, and saves at its end
    int pngs = 0;
    if (std::filesystem::exists(dataDir))
        for (auto& f : std::filesystem::directory_iterator(dataDir))
            if (f.path().extension() == ".png") ++pngs;
    EXPECT_EQ(pngs, 1);
}

TEST_F(Pump, ResolutionFixesTheScreenAndResizesReportIt) {
    app->setResolution(640, 360, true);  // windowed run: no full screen
    EXPECT_FALSE(app->fullscreen());
    EXPECT_EQ(app->screenSize(), Vec2(640, 360));
    // The event's own size fields stay zero, so the 640 by 360 expected below cannot have come
    // from them.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    push(e);
    app->pumpEvents();
    const InputEvent* r = first(InputEventType::WindowResized);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->position, Vec2(640, 360));  // the screen the game sees, not the window
    engine.frame(1.0 / 60);
    // The 3D view was drawn at the fixed resolution and scaled to the window.
    EXPECT_EQ(app->renderService().renderer().stats().sceneTargetWidth, 640);
    EXPECT_EQ(app->renderService().renderer().stats().sceneTargetHeight, 360);
}
