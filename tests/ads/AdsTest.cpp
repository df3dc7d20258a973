/*
 * Drives the advert service in an engine without a window, by running frames and pushing input
 * events, and checks what the player and the game would notice. A load is asked for with a
 * callback and answered some frames later with an advert or an error, unless its handle goes
 * first. Showing an advert sets the time scale to zero and puts a cover over the scene that takes
 * the pointers; closing it brings the former scale back. AdsFixture holds the engine, its services
 * and a scene; CoverFixture adds a screen-wide button and an advert that is ready to show.
 */
#include <gtest/gtest.h>
#include <cmath>

#include "platform/ads/Ads.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/PointerEventRelay.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

namespace tv {
namespace {

// Sixty of these frames make one second, which the frame counts in the tests rely on.
constexpr double kDt = 1.0 / 60.0;

// Counts its frames and fixed steps, to see game time stop.
class Ticker : public Behaviour {
public:
    int updates = 0, fixedSteps = 0;
    double gameTimeSeen = 0;
    void update() override {
        // Counts frames even while the time scale is zero, unlike the two other totals.
        ++updates;
        // Sums scaled time, so it stands still while an advert is showing.
        gameTimeSeen += time().deltaTime;
    }
    void fixedUpdate() override { ++fixedSteps; }
};

// Loads an advert at start like the game's advert behaviours, and holds it.
class Holder : public Behaviour {
public:
    // Shares ownership, so the advert outlives the callback that delivered it.
    std::shared_ptr<InterstitialAd> ad;
    int answers = 0;
    int errorCode = 0;
    // The handle owns the request: were it a local in start(), the load would be dropped on return
    // and no answer would come.
    AdLoad load;
    void start() override {
        AdService& ads = AdService::of(engine());
        ads.initialize([] {});
        // The callback captures this. That holds because load is a member: when the Holder is
        // destroyed the handle goes too, and the request with it.
        load = ads.loadInterstitial("house-start", ads.makeRequest(), [this](std::shared_ptr<InterstitialAd> a, const AdError* e) {
            ++answers;
            ad = std::move(a);
            // Zero stands for success; the error pointer is null when an advert was delivered.
            errorCode = e ? e->code : 0;
        });
    }
};

// The raw pointers refer to objects held by the engine or its current scene, so scene and ticker
// are good only until the next newScene().
struct AdsFixture : ::testing::Test {
    Engine engine;
    RenderService* render = nullptr;
    Input* input = nullptr;
    AdService* ads = nullptr;
    Scene* scene = nullptr;
    Ticker* ticker = nullptr;

    void SetUp() override {
        render = &engine.addService(std::make_unique<RenderService>());
        input = &Input::of(engine);
        ads = &AdService::of(engine);
        newScene("level");
    }
    void newScene(const char* name) {
        scene = &engine.newScene(name);
        // The former Ticker went with its scene, so the pointer has to be set anew and its counts
        // begin at zero again.
        ticker = scene->createObject("Ticker")->addComponent<Ticker>();
    }
    // Only adds the component; its start(), and so the load, waits for the next frame.
    Holder* holder() { return scene->createObject("StartButton")->addComponent<Holder>(); }
    void frames(int n) { engine.runFrames(n, kDt); }
    // Down and up are queued together and handled in the next frame, so a test has to run one
    // before it looks at the result. Each finger has its own id.
    void tap(int64_t id, Vec2 p) {
        input->pushEvent({InputEventType::FingerDown, id, p});
        input->pushEvent({InputEventType::FingerUp, id, p});
    }
    // Worked out anew at each call, because the place depends on the screen size and the safe
    // insets.
    Vec2 closeCentre() const { return ads->closeButtonCentre(render->screenSize()); }
};

// Names are matched by exact case, and one that is not known gives an empty optional.
TEST(AdMode, NamesFromTheCommandLine) {
    EXPECT_EQ(adModeFromName("fill"), AdMode::Fill);
    EXPECT_EQ(adModeFromName("fail"), AdMode::Fail);
    EXPECT_EQ(adModeFromName("off"), AdMode::Off);
    EXPECT_FALSE(adModeFromName("Fill").has_value());
    EXPECT_STREQ(adModeName(AdMode::Fail), "fail");
}

TEST_F(AdsFixture, FillArrivesAfterTheDelayAndShowingPausesGameTime) {
    bool initDone = false;
    ads->initialize([&] { initDone = true; });
    Holder* h = holder();
    // start() runs in this frame and asks for the advert, so the one-second delay counts from
    // here: 59 frames in all bring no answer, 61 do.
    frames(1);
    EXPECT_TRUE(initDone);
    EXPECT_TRUE(ads->initialized());
    EXPECT_TRUE(h->load.pending());
    frames(58);
    EXPECT_EQ(h->answers, 0);
    frames(2);  // one unscaled second after the load
    ASSERT_EQ(h->answers, 1);
    ASSERT_NE(h->ad, nullptr);
    EXPECT_EQ(h->errorCode, 0);
    EXPECT_EQ(h->ad->adUnitId(), "house-start");
    EXPECT_TRUE(h->ad->canShow());

    h->ad->show();
    EXPECT_TRUE(ads->showing());
    EXPECT_EQ(engine.time().timeScale, 0.0);
    // Both clocks are read before the frame that follows, to show that even that frame adds no
    // game time.
    const double gameTime = engine.time().time;
    const double unscaled = engine.time().unscaledTime;
    frames(1);  // the frame the advert came up in is over; from here game time stands still
    // Taken one frame later than the clocks, so that whatever the frame of showing still did is
    // left out of the comparison.
    const int fixedBefore = ticker->fixedSteps;
    const double seenBefore = ticker->gameTimeSeen;
    frames(120);
    EXPECT_NEAR(engine.time().time, gameTime, 1e-9);
    // 121 frames have run since, about 2.02 seconds of unscaled time.
    EXPECT_GT(engine.time().unscaledTime, unscaled + 1.9);
    EXPECT_EQ(ticker->fixedSteps, fixedBefore);
    EXPECT_EQ(ticker->gameTimeSeen, seenBefore);
    EXPECT_GT(ticker->updates, 120);  // frames still run, with no game time

    tap(1, closeCentre());
    frames(1);
    EXPECT_FALSE(ads->showing());
    EXPECT_EQ(engine.time().timeScale, 1.0);
    frames(10);
    EXPECT_GT(ticker->fixedSteps, fixedBefore);
    // Shown once: it cannot be shown again.
    EXPECT_FALSE(h->ad->canShow());
    // Showing a used advert does nothing: no cover comes up and the count stays at one.
    h->ad->show();
    EXPECT_FALSE(ads->showing());
    EXPECT_EQ(ads->shownCount(), 1);
}

TEST_F(AdsFixture, ClosingRestoresTheTimeScaleThatWasSet) {
    engine.time().timeScale = 0.5;
    Holder* h = holder();
    // The delay is measured in unscaled time, so half speed does not make it longer and 61 frames
    // are still enough.
    frames(61);
    ASSERT_NE(h->ad, nullptr);
    h->ad->show();
    EXPECT_EQ(engine.time().timeScale, 0.0);
    ads->closeShowing();
    // The scale from before the advert comes back, not a plain 1.
    EXPECT_EQ(engine.time().timeScale, 0.5);
}

TEST_F(AdsFixture, FailAndOffAnswerWithAnErrorAndNoAdvert) {
    struct Case {
        AdMode mode;
        int framesToAnswer;
        int code;
    };
    // A failed load takes the same 60 frames as a filled one, while with adverts off the answer
    // comes in the frame after the request.
    const Case cases[] = {{AdMode::Fail, 60, AdError::NoFill}, {AdMode::Off, 1, AdError::Disabled}};
    for (const Case& c : cases) {
        SCOPED_TRACE(adModeName(c.mode));
        // The mode has to be set before the Holder starts, since start() makes the request.
        ads->setMode(c.mode);
        // A new scene removes the Holder of the case before, so each case counts its answers from
        // zero.
        newScene("level");
        Holder* h = holder();
        frames(1);  // start asks; the answer comes framesToAnswer frames later
        // For Off this is frames(0), so the check below comes straight after the frame that asked.
        // For Fail it is 59 frames, 60 in all.
        frames(c.framesToAnswer - 1);
        EXPECT_EQ(h->answers, 0);
        frames(1);
        EXPECT_EQ(h->answers, 1);
        EXPECT_EQ(h->ad, nullptr);
        EXPECT_EQ(h->errorCode, c.code);
        frames(120);
        EXPECT_EQ(h->answers, 1);  // no retry
        EXPECT_FALSE(ads->showing());
        EXPECT_EQ(engine.time().timeScale, 1.0);
    }
}

TEST_F(AdsFixture, ADroppedLoadCallsNobody) {
    int calls = 0;
    {
        // The handle dies at the closing brace, before any frame has run, and takes the load with
        // it.
        AdLoad load = ads->loadInterstitial("u", ads->makeRequest(), [&](auto, auto) { ++calls; });
        EXPECT_TRUE(load.pending());
    }
    EXPECT_EQ(ads->pendingLoads(), 0);

    // The behaviour that asked goes away with its scene before the answer comes.
    holder();
    frames(10);
    // Ten frames are enough for start() to ask but far too few for the answer.
    EXPECT_EQ(ads->pendingLoads(), 1);
    newScene("menu");
    EXPECT_EQ(ads->pendingLoads(), 0);
    // Runs well past the delay, so a load that was wrongly kept would have answered by now.
    frames(120);
    EXPECT_EQ(calls, 0);

    // A moved handle still owns its load.
    AdLoad a = ads->loadInterstitial("u", ads->makeRequest(), [&](auto, auto) { ++calls; });
    AdLoad b = std::move(a);
    // After the move the old handle owns nothing, so its end cannot cancel the load that b now
    // holds.
    EXPECT_FALSE(a.pending());
    EXPECT_TRUE(b.pending());
    frames(61);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(b.pending());
}

// Starts each test with an advert loaded but not shown, above a button that counts each click that
// gets through to the scene.
struct CoverFixture : AdsFixture {
    Button* button = nullptr;
    int clicks = 0;
    std::shared_ptr<InterstitialAd> ad;
    AdLoad load;
    void SetUp() override {
        // Must come first: the button needs the scene and the load needs the service.
        AdsFixture::SetUp();
        makeButton();
        load = ads->loadInterstitial("u", ads->makeRequest(), [&](auto a, auto) { ad = a; });
        frames(61);
        ASSERT_NE(ad, nullptr);
    }
    // Builds into the current scene, so a test that changes scene calls it again. button then
    // points to the new one, while clicks keeps its total.
    void makeButton() {
        GameObject* c = scene->createObject("Canvas");
        c->addComponent<Canvas>();
        GameObject* b = scene->createObject("Next", c);
        // With the button this large, a tap anywhere that slips past the cover shows up as a
        // click.
        b->addComponent<RectTransform>()->sizeDelta = Vec2(1280, 720);  // the whole screen
        b->addComponent<UiImage>();
        button = b->addComponent<Button>();
        // Clicks counted through a code entry, so no scene handler is needed.
        b->addComponent<PointerEventRelay>()->addEntry(PointerEventKind::Click,
                                                       [this](const PointerEventData&) { ++clicks; });
    }
};

TEST_F(CoverFixture, TheCoverTakesEveryPointerUntilItsCloseButton) {
    ad->show();
    tap(1, {640, 360});
    frames(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(ads->showing());  // a tap beside the close button does not close

    // Down on close, up outside it: not closed.
    const Vec2 close = closeCentre();
    // Closing takes both halves of a tap on the button. This finger goes down on it but is lifted
    // at (100, 100), so the cover stays.
    input->pushEvent({InputEventType::FingerDown, 2, close});
    frames(1);
    input->pushEvent({InputEventType::FingerUp, 2, {100, 100}});
    frames(1);
    EXPECT_TRUE(ads->showing());

    tap(3, close);
    frames(1);
    EXPECT_FALSE(ads->showing());
    // The scene's UI takes pointers again.
    tap(4, {640, 360});
    frames(1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(CoverFixture, OnANotchedScreenTheCloseButtonKeepsInsideTheSafeArea) {
    // A landscape phone with its notch on the right and a rounded top edge.
    render->setSafeInsets({0, 0, 96, 20});
    ad->show();
    const Vec2 screen = render->screenSize();
    const auto c = ads->closeButtonCorners(screen);
    // Corner 0 has the smallest x and y, corner 2 the largest, with y growing upwards. On a 1280
    // by 720 screen the right edge must stay below 1184 and the top below 700.
    EXPECT_LT(c[2].x, screen.x - 96);
    EXPECT_LT(c[2].y, screen.y - 20);
    EXPECT_GT(c[0].x, screen.x * 0.75f);  // still the top right corner a player looks for

    // Where the button would stand without the insets is under the notch: nothing there closes.
    const Vec2 underNotch = screen - Vec2(60 * std::sqrt(screen.x / 1280.f * screen.y / 720.f));
    // On a 1280 by 720 screen the root is 1, so this point is (1220, 660), to the right of the
    // safe limit at 1184.
    tap(1, underNotch);
    frames(1);
    EXPECT_TRUE(ads->showing());
    tap(2, closeCentre());
    frames(1);
    EXPECT_FALSE(ads->showing());
}

TEST_F(CoverFixture, APressHeldWhenTheAdvertCameUpEndsWithoutAClick) {
    input->pushEvent({InputEventType::FingerDown, 1, {640, 360}});
    // The button has to see the press in a frame of its own, before the cover exists; otherwise
    // there would be no held press to end.
    frames(1);
    ASSERT_TRUE(button->pressed());
    ad->show();
    input->pushEvent({InputEventType::FingerUp, 1, {640, 360}});
    frames(1);
    // The release arrived under the cover, yet the button must not stay pressed, nor the UI go on
    // holding the finger.
    EXPECT_FALSE(button->pressed());
    EXPECT_EQ(scene->findSystem<UiSystem>()->heldPointerCount(), 0);
    ads->closeShowing();
    // Another frame after closing, so a click put off until the cover was gone would be caught
    // too.
    frames(1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(CoverFixture, EscapeOrAScriptClosesIt) {
    ad->show();
    input->pushEvent({InputEventType::KeyDown, Key::Escape});
    frames(1);
    EXPECT_FALSE(ads->showing());
    EXPECT_EQ(engine.time().timeScale, 1.0);

    // An advert can be shown only once, so closing it a second way takes a fresh load, which
    // replaces ad.
    AdLoad again = ads->loadInterstitial("u", ads->makeRequest(), [&](auto a, auto) { ad = a; });
    frames(61);
    ad->show();
    ASSERT_TRUE(ads->showing());
    ads->closeShowing();
    EXPECT_FALSE(ads->showing());
    EXPECT_EQ(engine.time().timeScale, 1.0);
}

TEST_F(CoverFixture, CloseAdScriptCommand) {
    ASSERT_EQ(adCommands().size(), 1u);
    const ModuleCommand& closeAd = adCommands()[0];
    ASSERT_STREQ(closeAd.name, "close-ad");
    std::string err;
    // With nothing to close, the command returns false and puts the reason in err.
    EXPECT_FALSE(closeAd.run(engine, {"close-ad"}, err));
    EXPECT_EQ(err, "no advert is showing");
    ad->show();
    err.clear();
    EXPECT_TRUE(closeAd.run(engine, {"close-ad"}, err)) << err;
    EXPECT_FALSE(ads->showing());
    EXPECT_EQ(engine.time().timeScale, 1.0);
}

TEST_F(CoverFixture, TheCoverStaysUpAcrossASceneLoad) {
    // The end-of-level button shows the advert and loads the next level in the same press.
    ad->show();
    // The cover belongs to the advert service and not to the scene, so replacing the scene neither
    // removes it nor starts game time again.
    newScene("next");
    makeButton();
    frames(5);
    EXPECT_TRUE(ads->showing());
    EXPECT_EQ(engine.time().timeScale, 0.0);
    tap(1, {640, 360});
    frames(1);
    EXPECT_EQ(clicks, 0);
    tap(2, closeCentre());
    frames(1);
    EXPECT_FALSE(ads->showing());
    EXPECT_EQ(engine.time().timeScale, 1.0);
}

TEST_F(CoverFixture, OneAdvertAtATimeAndDestroyClosesIt) {
    std::shared_ptr<InterstitialAd> second;
    AdLoad l2 = ads->loadInterstitial("v", ads->makeRequest(), [&](auto a, auto) { second = a; });
    frames(61);
    ASSERT_NE(second, nullptr);
    ad->show();
    // Refused while the first is up, but not used up: the second can still be shown later.
    second->show();
    EXPECT_EQ(ads->showingAd(), ad.get());
    EXPECT_TRUE(second->canShow());
    // Destroying the advert on screen also closes it, so game time cannot stay stopped behind a
    // cover that is gone.
    ad->destroy();
    EXPECT_FALSE(ads->showing());
    EXPECT_EQ(engine.time().timeScale, 1.0);
    second->show();
    EXPECT_EQ(ads->showingAd(), second.get());
    second->destroy();
    EXPECT_FALSE(second->canShow());
}

TEST_F(CoverFixture, TheCoverIsDrawnOverEverythingOnlyWhileShowing) {
    // The cast relies on the engine having no window, which gives the render service this counting
    // painter.
    auto& painter = static_cast<HeadlessPainter2D&>(render->painter());
    // The counts add up over frames, so each measurement resets them and then runs exactly one.
    painter.resetCounts();
    frames(1);
    const int sceneOnly = painter.spriteCount();
    EXPECT_EQ(sceneOnly, 1);  // the button
    ad->show();
    painter.resetCounts();
    frames(1);
    // Asks only for more than five extra sprites and some text, leaving the exact look of the
    // cover open.
    EXPECT_GT(painter.spriteCount(), sceneOnly + 5);
    EXPECT_GT(painter.textCount(), 0);
    ads->closeShowing();
    painter.resetCounts();
    frames(1);
    EXPECT_EQ(painter.spriteCount(), sceneOnly);
    // The higher order is what puts the cover above the scene's own UI.
    EXPECT_EQ(ads->overlayOrder() > scene->system<UiSystem>().overlayOrder(), true);
}

TEST(AdCloseButton, SitsInTheTopRightCornerAtAnyScreenSize) {
    Engine engine;
    // Made directly, with no render service: the corners follow from the screen size passed in.
    AdService ads(engine);
    for (Vec2 screen : {Vec2(1280, 720), Vec2(2560, 1440), Vec2(800, 480)}) {
        const auto c = ads.closeButtonCorners(screen);
        // At 1280 by 720 the button must begin beyond x 1024 and y 540 and end inside the screen.
        EXPECT_GT(c[0].x, screen.x * 0.8f);
        EXPECT_GT(c[0].y, screen.y * 0.75f);
        EXPECT_LT(c[2].x, screen.x);
        EXPECT_LT(c[2].y, screen.y);
        // The middle of two opposite corners has to match the centre the other tests tap.
        const Vec2 mid = (c[0] + c[2]) * 0.5f;
        EXPECT_NEAR(mid.x, ads.closeButtonCentre(screen).x, 1e-3);
    }
}

}  // namespace
}  // namespace tv
