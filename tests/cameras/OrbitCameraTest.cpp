/*
 * Checks the orbit camera, its drag switchers, the position follower and the simpler rotators by
 * running a whole engine and feeding it input events. The fixture builds a scene with a tagged
 * player and a tilted camera; a test then pushes events, runs a counted number of 0.02 s frames
 * and compares positions and angles with numbers worked out by hand. Pushed events are seen when
 * the next frame runs, so a push must come before the frames() call that should react to it. Orbit
 * tests that need a target call settle() first, since the camera has none until its start-up wait
 * is over. Distances and limits outside the defaults are set before settle(), because a working
 * frame clamps the distance.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cameras/DragOrbitCamera.h"
#include "cameras/OrbitCamera.h"
#include "cameras/OrbitCampossition.h"
#include "cameras/OrbitLeftRotare.h"
#include "cameras/TouchCamRotate.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSystem.h"

using namespace tv;

namespace {

// At this frame length one frame also runs one physics step, which the follower test counts on.
// Times in the tests are frame counts times this: 17 frames are 0.34 s, 25 frames are 0.5 s.
constexpr double kStep = 0.02;

// Members are initialised in the order they are declared, so the engine has to stay first: the
// scene, the input and the objects are all obtained from it. The pointers are plain ones into that
// engine and end with it.
struct OrbitTest : testing::Test {
    Engine engine;
    Scene* scene = &engine.newScene("Orbit");
    Input* input = &Input::of(engine);
    GameObject* player = scene->createObject("Tractor");
    GameObject* camObject = scene->createObject("Camera-4-Orbit");
    OrbitCamera* orbit = nullptr;

    OrbitTest() {
        // The orbit is given no target here. It picks up the object with this tag once its wait is
        // over, unless isGarage is set.
        player->setTag("Player");
        player->transform().setPosition({10, 0, 5});
        // The orbit reads its starting pitch from this tilt in its first frame, so the tests begin
        // at pitch 40. It must be set before any frame runs.
        camObject->transform().setEulerAngles({40, 0, 0});
        camObject->addComponent<Camera>();
        orbit = camObject->addComponent<OrbitCamera>();
        orbit->canDrag = true;
        orbit->newXValue = 0;
    }
    void frames(int n) { engine.runFrames(n, kStep); }
    // Past the 0.3 s start-up wait: the target is the tractor and the heading newXValue.
    void settle() { frames(17); }
    // For a wheel event the notches travel in delta.y and p is the mouse position; finger events
    // leave delta at zero and give only the new position, from which the turn is worked out.
    void push(InputEventType t, int64_t id, Vec2 p, Vec2 delta = Vec2(0)) {
        input->pushEvent(InputEvent{t, id, p, delta, Vec3(0)});
    }
    // A button-like widget on a canvas, bottom-left anchored; the canvas is made on first use.
    GameObject* widget(const char* name, Vec2 pos, Vec2 size) {
        if (!canvas) {
            canvas = scene->createObject("Canvas");
            canvas->addComponent<Canvas>();
            scene->system<UiSystem>();
        }
        GameObject* o = scene->createObject(name, canvas);
        auto* rt = o->addComponent<RectTransform>();
        // With both anchors and the pivot at the corner, pos is the widget's bottom-left corner in
        // canvas units. A widget at (1100, 50) sized (120, 230) therefore covers x 1100 to 1220
        // and y 50 to 280.
        rt->anchorMin = rt->anchorMax = Vec2(0);
        rt->pivot = Vec2(0);
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        o->addComponent<UiImage>();
        o->addComponent<Button>();
        return o;
    }
    GameObject* canvas = nullptr;
    // Works out where the orbit should stand, independently of its own placement code: back along
    // its view by distance, then raised by yOffset. With pitch and heading 0, distance 1.5 and the
    // tractor at (10, 0, 5) that is (10, yOffset, 3.5). It is only meaningful while the orbit has
    // the player as its target.
    Vec3 wantedPosition() const {
        return player->transform().position() +
               fromEuler({orbit->pitch(), orbit->heading(), 0}) * Vec3(0, 0, -orbit->distance) +
               Vec3(0, orbit->yOffset, 0);
    }
};

void expectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

// A full turn is added or taken off only beyond 360 either way. So -370 becomes -10 and clamps to
// 10, and 400 becomes 40, while 350 is not read as -10 and clamps to the top limit, 80.
TEST(OrbitClampAngle, WrapsOnceThenClampsToTheLimits) {
    struct Case {
        float angle, want;
    } cases[] = {{45, 45}, {5, 10}, {90, 80}, {350, 80}, {-370, 10}, {400, 40}, {-20, 10}, {10, 10}, {80, 80}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(OrbitCamera::ClampAngle(c.angle, 10, 80), c.want) << c.angle;
}

TEST_F(OrbitTest, TakesThePlayerAndNewHeadingAfterTheStartWait) {
    // Set before the first frame, so the heading taken over at the end of the wait can be told
    // from the zero used by the fixture.
    orbit->newXValue = -15;
    frames(1);
    EXPECT_EQ(orbit->target, nullptr);
    EXPECT_NEAR(orbit->pitch(), 40, 1e-3);
    frames(13);  // 0.28 s
    EXPECT_EQ(orbit->target, nullptr);
    // 17 frames make 0.34 s, past the wait. Target and heading arrive in the same go, and one more
    // frame is run before the position is compared.
    frames(3);
    EXPECT_EQ(orbit->target, player);
    EXPECT_FLOAT_EQ(orbit->heading(), -15);
    // cameraSpeed 5 clamps to 1: placed exactly, looking along the orbit's rotation.
    frames(1);
    expectNear(camObject->transform().position(), wantedPosition());
    EXPECT_NEAR(glm::length(camObject->transform().position() - player->transform().position()), 1.5f, 1e-3);
}

TEST_F(OrbitTest, GarageModeKeepsTheSceneTarget) {
    GameObject* stand = scene->createObject("Stand");
    orbit->isGarage = true;
    // Set by hand before the wait ends. Were the tag lookup still done in garage mode, the tractor
    // would replace it by the end of settle().
    orbit->target = stand;
    settle();
    EXPECT_EQ(orbit->target, stand);
}

TEST_F(OrbitTest, OneFingerDragTurnsByTheGains) {
    settle();
    const float x0 = orbit->heading(), y0 = orbit->pitch();
    // The finger goes down in a frame of its own, so that the next move has an earlier position to
    // be measured from.
    push(InputEventType::FingerDown, 1, {600, 300});
    frames(1);
    push(InputEventType::FingerMove, 1, {610, 300});
    frames(1);
    EXPECT_NEAR(orbit->heading() - x0, 35, 1e-3) << "10 px right: 10 x 175 x 0.02";
    push(InputEventType::FingerMove, 1, {610, 310});
    frames(1);
    EXPECT_NEAR(orbit->pitch() - y0, -15, 1e-3) << "10 px up: 10 x 75 x 0.02";
    frames(1);  // a finger that rests turns nothing
    EXPECT_NEAR(orbit->pitch() - y0, -15, 1e-3);
    // A long drag down cannot push the pitch past the top limit, nor a long drag up past the bottom.
    push(InputEventType::FingerMove, 1, {610, 0});
    frames(1);
    EXPECT_FLOAT_EQ(orbit->pitch(), 80);
    push(InputEventType::FingerMove, 1, {610, 700});
    frames(1);
    EXPECT_FLOAT_EQ(orbit->pitch(), 10);
}

TEST_F(OrbitTest, PitchReadAtStartIsClampedInTheFirstWorkingFrame) {
    // Since 350 lies inside a single turn it is not wrapped to -10, so the first frame with
    // dragging on brings it to the upper limit, 80, and not to the lower one, 10.
    camObject->transform().setEulerAngles({-10, 0, 0});  // reads back as 350
    orbit->canDrag = false;
    frames(1);
    EXPECT_NEAR(orbit->pitch(), 350, 1e-3);
    settle();
    EXPECT_NEAR(orbit->pitch(), 350, 1e-3) << "frozen while dragging is off";
    orbit->canDrag = true;
    frames(1);
    EXPECT_FLOAT_EQ(orbit->pitch(), 80);
}

// One notch is a tenth of the current distance: 1.0 goes to 1.1 or 0.9. Going out from 1.5 would
// give 1.65 and is held at 1.5; coming in from 0.52 would give 0.468 and is held at 0.5.
TEST_F(OrbitTest, WheelZoomsByItsShareOfTheDistanceWithinTheLimits) {
    struct Case {
        float distance, notches, want;
    } cases[] = {{1.0f, 1, 1.1f}, {1.5f, 1, 1.5f}, {1.0f, -1, 0.9f}, {0.52f, -1, 0.5f}, {3.0f, 0, 1.5f}};
    settle();
    for (const Case& c : cases) {
        orbit->distance = c.distance;
        // The last case sends no wheel event at all, which shows that the distance is brought
        // within its limits every working frame, not only when zooming.
        if (c.notches != 0) push(InputEventType::MouseWheel, 0, {0, 0}, {0, c.notches});
        frames(1);
        EXPECT_NEAR(orbit->distance, c.want, 1e-5) << c.distance << " by " << c.notches;
    }
}

TEST_F(OrbitTest, PinchComparesTheSpreadWithTheLastPinchFrame) {
    // Raised first, because the default limit of 1.5 would cut the distance of 10 in the first
    // working frame.
    orbit->maxDistance = 100;
    orbit->distance = 10;
    settle();
    push(InputEventType::FingerDown, 1, {500, 300});
    push(InputEventType::FingerDown, 2, {700, 300});
    frames(1);
    // pinchSpeed 0: spreading changes nothing.
    push(InputEventType::FingerMove, 2, {720, 300});
    frames(1);
    EXPECT_FLOAT_EQ(orbit->distance, 10);

    orbit->pinchSpeed = 1;
    // Spread 240 > the last pinch frame's 220: farther by |(-10,0) - (10,0)| / 10 = 2.
    push(InputEventType::FingerMove, 1, {490, 300});
    push(InputEventType::FingerMove, 2, {730, 300});
    frames(1);
    EXPECT_NEAR(orbit->distance, 12, 1e-4);
    // Closing the fingers: nearer.
    push(InputEventType::FingerMove, 1, {500, 300});
    frames(1);
    EXPECT_NEAR(orbit->distance, 11, 1e-4);
    // Both fingers slide right together: the spread is unchanged (not larger), so nearer by 0.
    push(InputEventType::FingerMove, 1, {510, 300});
    push(InputEventType::FingerMove, 2, {740, 300});
    frames(1);
    EXPECT_NEAR(orbit->distance, 11, 1e-4);
}

TEST_F(OrbitTest, CameraSpeedZeroTurnsInPlaceAndOneJumps) {
    settle();
    frames(1);
    const Vec3 before = camObject->transform().position();
    // The speed is the share of the way to the wanted place covered in a frame: at 0 the camera
    // stays where it is but still takes its rotation, at 1 it arrives at once.
    orbit->cameraSpeed = 0;
    player->transform().setPosition({30, 0, 30});
    frames(2);
    expectNear(camObject->transform().position(), before);
    EXPECT_NEAR(camObject->transform().eulerAngles().x, orbit->pitch(), 1e-3);
    orbit->cameraSpeed = 1;
    frames(1);
    expectNear(camObject->transform().position(), wantedPosition());
}

TEST_F(OrbitTest, DragOffFreezesTheCameraWhileTheTractorDrivesOn) {
    settle();
    frames(1);
    const Vec3 parked = camObject->transform().position();
    orbit->canDrag = false;
    // The tractor moves 40 units and a finger drags 100 px; either would shift a working orbit
    // camera, so an unchanged position covers both following and turning.
    player->transform().setPosition({50, 0, 5});
    push(InputEventType::FingerDown, 1, {600, 300});
    frames(1);
    push(InputEventType::FingerMove, 1, {700, 300});
    frames(2);
    expectNear(camObject->transform().position(), parked);
}

TEST_F(OrbitTest, ResumingCarriesOnFromWhereTheCameraNowLooks) {
    // The rotate buttons turn a parent while dragging is off; dragging again must not snap back.
    GameObject* pivot = scene->createObject("Pivot");
    // The pivot sits on the tractor, so turning it swings the camera round the orbit's own centre
    // and keeps its distance. That is why the resumed orbit can land on exactly the same spot.
    pivot->transform().setPosition(player->transform().position());
    camObject->transform().setParent(&pivot->transform());
    settle();
    frames(1);
    orbit->canDrag = false;
    pivot->transform().rotate(kUp, 90, Space::Self);
    frames(1);
    const Vec3 turned = camObject->transform().position();
    // On resuming, the heading is taken from where the camera now looks. Kept at the old 0 it
    // would throw the camera back a quarter turn.
    orbit->canDrag = true;
    frames(1);
    expectNear(camObject->transform().position(), turned);
    EXPECT_NEAR(orbit->heading(), 90, 1e-2);
}

TEST_F(OrbitTest, FingersOnButtonsNeverTurnTheCamera) {
    GameObject* view = widget("View", {0, 0}, {1280, 720});
    widget("Pedal", {1100, 50}, {120, 230});
    // The full-screen view is itself a button-like widget, so it has to be named here or it would
    // block every finger as the pedal does.
    orbit->viewArea = view;
    settle();
    const float x0 = orbit->heading();
    // A thumb on the pedal slides along it: no turn.
    push(InputEventType::FingerDown, 1, {1150, 100});
    frames(1);
    push(InputEventType::FingerMove, 1, {1170, 100});
    frames(1);
    EXPECT_FLOAT_EQ(orbit->heading(), x0);
    // A second finger on the open view turns it as a lone finger does, the pedal thumb aside.
    push(InputEventType::FingerDown, 2, {600, 300});
    frames(1);
    // Both fingers move 10 px in the same frame, yet the turn is 35 degrees: one finger's worth.
    // The pedal thumb neither adds to the turn nor makes the pair a pinch.
    push(InputEventType::FingerMove, 2, {610, 300});
    push(InputEventType::FingerMove, 1, {1180, 100});
    frames(1);
    EXPECT_NEAR(orbit->heading() - x0, 35, 1e-3);
}

TEST_F(OrbitTest, DragSwitchersFindTheirCameraByNameEvenHidden) {
    // Hidden before the switchers start, so a lookup that skips inactive objects would miss it.
    camObject->setActive(false);
    GameObject* trolleyCam = scene->createObject("TralleyCamera");
    trolleyCam->addComponent<Camera>();
    auto* trolleyOrbit = trolleyCam->addComponent<OrbitCamera>();
    auto* drag = scene->createObject("View")->addComponent<DragOrbitCamera>();
    auto* dragTrolley = scene->createObject("TrolleyView")->addComponent<DragTrollyOrbitCamera>();
    frames(1);
    EXPECT_EQ(drag->cm, orbit);
    EXPECT_EQ(dragTrolley->cm, trolleyOrbit);
    // Each switcher must reach its own camera only, so the two are set to opposite values and the
    // first is read again afterwards.
    drag->EnableDrag(false);
    EXPECT_FALSE(orbit->canDrag);
    dragTrolley->EnableDrag(true);
    EXPECT_TRUE(trolleyOrbit->canDrag);
    EXPECT_FALSE(orbit->canDrag);
}

TEST_F(OrbitTest, AMissingOrbitObjectDisablesTheSwitcherAndTouchesNoCamera) {
    // Two ways to fail are set up: for one switcher no object has the name, for the other the
    // object exists but carries no orbit camera. Both end up disabled, and EnableDrag can still be
    // called without effect.
    camObject->setName("SomethingElse");
    GameObject* bare = scene->createObject("TralleyCamera");  // the name, but no orbit camera
    (void)bare;
    auto* drag = scene->createObject("View")->addComponent<DragOrbitCamera>();
    auto* dragTrolley = scene->createObject("TrolleyView")->addComponent<DragTrollyOrbitCamera>();
    frames(1);
    EXPECT_FALSE(drag->enabled());
    EXPECT_FALSE(dragTrolley->enabled());
    drag->EnableDrag(false);
    dragTrolley->EnableDrag(false);
    EXPECT_TRUE(orbit->canDrag);
}

TEST_F(OrbitTest, PositionFollowerLagsOnePhysicsStep) {
    auto* follower = scene->createObject("Pivot")->addComponent<OrbitCampossition>();
    follower->target = player;
    frames(1);  // start remembers its own place (the origin), the first step puts it back there
    EXPECT_FLOAT_EQ(follower->transform().position().x, 0);
    // The follower first moves to the place it remembered, then remembers the target's present
    // one. So after this jump it goes to x = 10, where the tractor stood a step earlier, and
    // reaches 20 one step later.
    player->transform().setPosition({20, 1, 5});
    frames(1);
    EXPECT_FLOAT_EQ(follower->transform().position().x, 10) << "where the tractor was one step ago";
    frames(1);
    expectNear(follower->transform().position(), {20, 1, 5});
}

TEST_F(OrbitTest, RotateButtonsTurnWhileHeld) {
    GameObject* pivot = scene->createObject("Pivot");
    auto* left = pivot->addComponent<OrbitLeftRotare>();
    GameObject* pivot2 = scene->createObject("Pivot2");
    auto* right = pivot2->addComponent<OrbitRightRotation>();
    left->speed = right->speed = 90;
    frames(1);
    left->Pressed();
    right->Pressed();
    frames(25);  // 0.5 s
    left->NotPressed();
    right->NotPressed();
    // If the release were missed, these 0.2 s would add another 18 degrees. The right button turns
    // the other way, and -45 reads back as 315.
    frames(10);
    EXPECT_NEAR(pivot->transform().eulerAngles().y, 45, 1e-2);
    EXPECT_NEAR(pivot2->transform().eulerAngles().y, 315, 1e-2);
}

TEST_F(OrbitTest, TouchRotateTurnsHalfRoundForAFullWidthDrag) {
    GameObject* simple = scene->createObject("Simple");
    auto* cam = simple->addComponent<Camera>();
    auto* rotate = simple->addComponent<TouchCamRotate>();
    rotate->cam = cam;
    rotate->target = player;
    orbit->canDrag = false;
    frames(1);
    // The press alone already puts the camera 10 behind the target; the turn is then measured from
    // this point, and 1280 px to the left is the full width.
    push(InputEventType::FingerDown, 1, {1280, 360});
    frames(1);
    expectNear(simple->transform().position(), player->transform().position() + Vec3(0, 0, -10));
    push(InputEventType::FingerMove, 1, {0, 360});
    frames(1);
    EXPECT_NEAR(simple->transform().eulerAngles().y, 180, 1e-2);
    EXPECT_NEAR(glm::length(simple->transform().position() - player->transform().position()), 10, 1e-3);
    // Released: stays put.
    const Vec3 at = simple->transform().position();
    push(InputEventType::FingerUp, 1, {0, 360});
    frames(2);
    expectNear(simple->transform().position(), at);
}

TEST_F(OrbitTest, WheelOverTheOpenViewZoomsWithNoButtonHeld) {
    GameObject* view = widget("View", {0, 0}, {1280, 720});
    widget("Pedal", {1100, 50}, {120, 230});
    orbit->viewArea = view;
    orbit->maxDistance = 40;
    // Limits and distance go in before settle(), so that the camera really is placed 10 away
    // before dragging is switched off.
    orbit->minDistance = 2;
    orbit->distance = 10;
    settle();
    frames(1);  // placed 10 from the tractor
    orbit->canDrag = false;
    const Vec3 look = camObject->transform().forward();
    struct Case {
        const char* where;
        Vec2 mouse;
        float notches, want;
    } cases[] = {{"over the view", {600, 300}, 2, 12}, {"over the pedal", {1150, 100}, 2, 12},
                 {"back over the view", {600, 300}, -5, 6}, {"past the nearest", {600, 300}, -9, 2}};
    // The cases build on one another: 10 + 2 x 1 = 12, ignored over the pedal, then 12 - 5 x 1.2 =
    // 6, then 6 - 9 x 0.6 = 0.6, held at the nearest distance, 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        // The mouse is moved first so that the wheel is judged by the widget now under it, not by
        // the place left from the previous case.
        push(InputEventType::MouseMove, 0, c.mouse);
        push(InputEventType::MouseWheel, 0, c.mouse, {0, c.notches});
        frames(1);
        EXPECT_NEAR(orbit->distance, c.want, 1e-4);
        // The camera slides along its line of sight and keeps looking the same way.
        EXPECT_NEAR(glm::length(camObject->transform().position() - player->transform().position()), c.want, 1e-3);
        expectNear(camObject->transform().forward(), look);
    }
    // Dragging again carries on at the zoomed distance.
    orbit->canDrag = true;
    frames(1);
    EXPECT_NEAR(glm::length(camObject->transform().position() - player->transform().position()), 2, 1e-3);
    // While dragging too, a wheel over a widget is not the view's.
    push(InputEventType::MouseMove, 0, {1150, 100});
    push(InputEventType::MouseWheel, 0, {1150, 100}, {0, 5});
    frames(1);
    EXPECT_NEAR(orbit->distance, 2, 1e-4);
    // Five notches at distance 2 are 5 x 0.2 = 1, giving 3.
    push(InputEventType::MouseMove, 0, {600, 300});
    push(InputEventType::MouseWheel, 0, {600, 300}, {0, 5});
    frames(1);
    EXPECT_NEAR(orbit->distance, 3, 1e-4);
}

TEST_F(OrbitTest, TouchRotateIgnoresAPressThatLandsOnAWidget) {
    GameObject* view = widget("View", {0, 0}, {1280, 720});
    widget("Tile", {0, 0}, {300, 200});
    GameObject* simple = scene->createObject("Simple");
    auto* cam = simple->addComponent<Camera>();
    auto* rotate = simple->addComponent<TouchCamRotate>();
    rotate->cam = cam;
    rotate->target = player;
    orbit->canDrag = false;
    // Deliberately away from the spot a press would place it: an accepted press would jump the
    // camera to (10, 0, -5), so comparing with the start reveals it.
    simple->transform().setPosition({0, 3, 0});
    frames(1);
    const Vec3 start = simple->transform().position();
    // Down on the tile, dragged across the open view: nothing turns.
    push(InputEventType::FingerDown, 1, {100, 100});
    frames(1);
    push(InputEventType::FingerMove, 1, {900, 300});
    frames(1);
    expectNear(simple->transform().position(), start);
    push(InputEventType::FingerUp, 1, {900, 300});
    frames(1);
    // Without a view area every widget blocks, the full-screen one too; naming it lets it through.
    push(InputEventType::FingerDown, 2, {900, 300});
    frames(1);
    expectNear(simple->transform().position(), start);
    push(InputEventType::FingerUp, 2, {900, 300});
    frames(1);
    // The same press at (900, 300) was blocked a moment ago. Only naming the view changes that,
    // and the camera then takes up its distance of 10 from the target.
    rotate->viewArea = view;
    push(InputEventType::FingerDown, 3, {900, 300});
    frames(1);
    push(InputEventType::FingerMove, 3, {260, 300});
    frames(1);
    EXPECT_NEAR(glm::length(simple->transform().position() - player->transform().position()), 10, 1e-3);
    EXPECT_GT(glm::length(simple->transform().position() - start), 1.0f);
}
