/*
 * Drives the camera behaviours through a real engine, a frame at a time, and checks where cameras
 * end up, what they show and which are on. The follow camera reads its tractor's body, so those
 * cases turn the tractor, then set its velocity, then look at heading, field of view or position.
 * The button and manager cases check which objects or cameras are on after a press or call. Two
 * cases need no engine: the heading easing and the type registration.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "cameras/CameraManager.h"
#include "cameras/CameraOpareter.h"
#include "cameras/CameraTypes.h"
#include "cameras/DriverCamera.h"
#include "cameras/FallowCamera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"

using namespace tv;

namespace {

constexpr double kStep = 0.02;  // one physics step per frame

struct CameraTest : testing::Test {
    Engine engine;
    // Uses engine, so it has to be declared after it.
    Scene* scene = &engine.newScene("Cameras");

    GameObject* make(const std::string& name, GameObject* parent = nullptr) { return scene->createObject(name, parent); }
    void frames(int n, double dt = kStep) { engine.runFrames(n, dt); }
    static float wrap(float a) { return wrapAngle360(a); }
};

// A tractor body that keeps whatever velocity it is given, and a main camera following it.
struct FollowTest : CameraTest {
    GameObject* tractor = make("Tractor");
    Rigidbody* body = nullptr;
    GameObject* camObject = make("FollowCam");
    Camera* cam = nullptr;
    FallowCamera* follow = nullptr;

    // Gravity and sleep are turned off so that a set velocity lasts over the frames. A zoomRation
    // of 0 holds the field of view at defaultFOV until a test raises it.
    FollowTest() {
        body = tractor->addComponent<Rigidbody>();
        body->useGravity = false;
        body->sleepThreshold = 0;
        tractor->addComponent<BoxCollider>();
        camObject->setTag("MainCamera");
        cam = camObject->addComponent<Camera>();
        follow = camObject->addComponent<FallowCamera>();
        follow->car = tractor;
        follow->distance = 8;
        follow->height = 3;
        follow->defaultFOV = 60;
        follow->zoomRation = 0;
    }
    void place(float heading) {
        // The frame carries the body's rotation over to the transform, which driveLocal reads, so
        // place has to come first.
        body->setRotation(fromEuler({0, heading, 0}));
        frames(1);
    }
    // Velocity given in the tractor's own axes; the next frame's physics step reads it.
    void driveLocal(Vec3 local) {
        // Local +z is forward: at heading 90, {0, 0, 1} becomes {1, 0, 0} in the world.
        body->setVelocity(tractor->transform().rotation() * local);
        frames(1);
    }
};

}  // namespace

TEST_F(CameraTest, CameraButtonCyclesFollowDriverOrbitAndBack) {
    auto* op = make("CameraButton")->addComponent<CameraOpareter>();
    GameObject* o[8];
    const char* names[8] = {"FallowFace", "DriverFace", "OrbitFace", "Left", "Right", "Fallow", "Driver", "Orbit"};
    for (int i = 0; i < 8; ++i) o[i] = make(names[i]);
    op->FallowCameraButton = o[0];
    op->DriverCamButton = o[1];
    op->OrbitCamButton = o[2];
    op->OrbitCamleftRotate = o[3];
    op->OrbitCamRightRotate = o[4];
    op->FallowCamera = o[5];
    op->DriverCamera = o[6];
    op->OrbitCamera = o[7];
    auto visible = [&] {
        std::string s;
        for (GameObject* g : o)
            if (g->activeSelf()) s += (s.empty() ? "" : " ") + g->name();
        return s;
    };
    // The scene starts on the follow camera.
    for (int i : {1, 2, 3, 4, 6, 7}) o[i]->setActive(false);
    ASSERT_EQ(visible(), "FallowFace Fallow");

    // Each handler belongs to the button on show and moves on to the next view, so the calls
    // follow what the previous one left visible.
    op->onpressedFallowCamButton();
    EXPECT_EQ(visible(), "DriverFace Driver");
    op->onpressedDriverCamButton();
    EXPECT_EQ(visible(), "OrbitFace Left Right Orbit");
    op->onpressedOrbitCamButton();
    EXPECT_EQ(visible(), "FallowFace Fallow");

    // With the trolley's orbit set, the cycle takes it after the tractor's and keeps the turn buttons.
    GameObject* trolleyFace = make("TrolleyFace");
    GameObject* trolleyCam = make("Trolley");
    trolleyFace->setActive(false);
    trolleyCam->setActive(false);
    op->TralleyCamButton = trolleyFace;
    op->TralleyCamera = trolleyCam;
    auto all = [&] { return visible() + " |" + (trolleyFace->activeSelf() ? " TrolleyFace" : "") +
                            (trolleyCam->activeSelf() ? " Trolley" : ""); };
    // The bar separates the first eight objects from the trolley pair. In the third step the
    // orbit's own face and camera go off while Left and Right stay.
    const char* cycle[] = {"DriverFace Driver |", "OrbitFace Left Right Orbit |", "Left Right | TrolleyFace Trolley",
                           "FallowFace Fallow |"};
    op->onpressedFallowCamButton();
    EXPECT_EQ(all(), cycle[0]);
    op->onpressedDriverCamButton();
    EXPECT_EQ(all(), cycle[1]);
    op->onpressedOrbitCamButton();
    EXPECT_EQ(all(), cycle[2]);
    op->onpressedTralleyCamButton();
    EXPECT_EQ(all(), cycle[3]);
}

TEST_F(FollowTest, ReversingFlipsTheWantedHeadingOnlyAboveOneMetrePerSecond) {
    struct Case {
        float heading;
        Vec3 local;
        float wanted;
    } cases[] = {
        {0, {0, 0, 0}, 0},        {0, {0, 0, 6}, 0},        {0, {0, 0, -1.0f}, 0},
        {0, {0, 0, -1.01f}, 180}, {0, {4, 0, -0.5f}, 0},   {30, {0, 0, -1.01f}, 210},
        {250, {0, 0, -3}, 70},    {250, {0, 0, 3}, 250},
    };
    // The limit is strict and looks at local z alone: -1.0 keeps the heading and -1.01 turns it,
    // while {4, 0, -0.5} moves at about 4 m/s and doesn't. The result wraps: 250 + 180 = 430, or
    // 70.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "heading " << c.heading << " local z " << c.local.z);
        place(c.heading);
        driveLocal(c.local);
        EXPECT_NEAR(wrap(follow->wantedHeading()), c.wanted, 1e-3);
    }
}

TEST_F(FollowTest, FieldOfViewGrowsWithSpeedAndStepLengthAndIsNotAccumulated) {
    follow->zoomRation = 2;
    place(0);
    driveLocal({0, 0, 0});
    EXPECT_FLOAT_EQ(cam->fieldOfView, 60);
    driveLocal({3, 0, 4});  // 5 m/s
    // Speed is the length of the velocity, so sideways and reverse motion count: 60 + 5 x 2 x 0.02
    // = 60.2, and -10 along z gives 60.4.
    EXPECT_NEAR(cam->fieldOfView, 60 + 5 * 2 * 0.02, 1e-4);
    frames(3);
    EXPECT_NEAR(cam->fieldOfView, 60 + 5 * 2 * 0.02, 1e-4) << "set afresh every step";
    driveLocal({0, 0, -10});
    EXPECT_NEAR(cam->fieldOfView, 60 + 10 * 2 * 0.02, 1e-4);
}

TEST_F(CameraTest, FieldOfViewUsesThePhysicsStepLength) {
    // Half the step length of the other cases: the result is 50.12, where a step of 0.02 would
    // give 50.24.
    Engine fine(EngineDesc{.fixedStep = 0.01});
    Scene& s = fine.newScene("Fine");
    GameObject* tractor = s.createObject("Tractor");
    auto* body = tractor->addComponent<Rigidbody>();
    body->useGravity = false;
    tractor->addComponent<BoxCollider>();
    GameObject* camObject = s.createObject("Cam");
    camObject->setTag("MainCamera");
    auto* cam = camObject->addComponent<Camera>();
    auto* follow = camObject->addComponent<FallowCamera>();
    follow->car = tractor;
    follow->defaultFOV = 50;
    follow->zoomRation = 3;
    fine.frame(0.01);
    body->setVelocity({0, 0, 4});
    fine.frame(0.01);
    EXPECT_NEAR(cam->fieldOfView, 50 + 4 * 3 * 0.01, 1e-4);
}

TEST(FollowEase, HeadingTakesTheShorterWayRound) {
    // t is held between 0 and 1, and the result is not wrapped: half way from 350 to 10 is 360,
    // not 0. A wanted 540 counts as 180, which puts half way at 90.
    struct Case {
        float current, wanted, t, expected;
    } cases[] = {
        {350, 10, 0.5f, 360},  // through 0, +20 scaled
        {350, 10, 0.25f, 355}, {10, 350, 0.5f, 0},     {0, 180, 0.5f, 90},  // exactly opposite: increasing
        {90, 270, 1, 270},     {40, 100, 1, 100},      {40, 100, 7, 100},   // t >= 1: the wanted heading
        {40, 100, -0.5f, 40},  {40, 100, 0, 40},       {0, 540, 0.5f, 90},  // wanted past 360
        {200, 200, 0.5f, 200},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(FallowCamera::easeHeading(c.current, c.wanted, c.t), c.expected, 1e-4)
            << c.current << " -> " << c.wanted << " t " << c.t;
}

TEST_F(FollowTest, CameraKeepsItsDistanceExactlyAndEasesOnlyHeadingAndHeight) {
    tractor->transform().setPosition({10, 2, 5});
    body->setPosition({10, 2, 5});
    follow->rotationDamping = 0;  // heading stays where the camera starts
    follow->heightDamping = 25;   // x 0.02 s = half way each frame
    // Starts over 100 m behind; one frame brings it to 8, so distance is set and not eased.
    camObject->transform().setPosition({10, 2, -100});
    frames(1);
    const Vec3 car = tractor->transform().position();
    Vec3 p = camObject->transform().position();
    EXPECT_NEAR(std::hypot(p.x - car.x, p.z - car.z), 8, 1e-4);
    EXPECT_NEAR(p.y, 2 + (5 - 2) * 0.5, 1e-4) << "half way from 2 to the wanted 5";
    EXPECT_NEAR(p.z, car.z - 8, 1e-4) << "behind along heading 0";
    frames(1);
    // Each frame closes half of what is left: 2, 3.5, 4.25.
    EXPECT_NEAR(camObject->transform().position().y, 3.5 + 1.5 * 0.5, 1e-4);
    const Vec3 look = glm::normalize(car - camObject->transform().position());
    const Vec3 f = camObject->transform().forward();
    EXPECT_NEAR(glm::dot(look, f), 1, 1e-5) << "looks at the tractor's origin";

    // 1000 x 0.02 is 20, and a share of 1 or more takes the wanted heading outright.
    follow->rotationDamping = 1000;  // takes the wanted heading in one frame
    place(90);
    frames(1);
    p = camObject->transform().position();
    EXPECT_NEAR(p.x, car.x - 8, 1e-3) << "swung behind the turned tractor";
    EXPECT_NEAR(p.z, car.z, 1e-3);
}

TEST_F(CameraTest, DriverCameraIsLevelBehindTheTargetsHeading) {
    GameObject* seat = make("Seat");
    seat->transform().setPosition({1, 2, 3});
    seat->transform().setEulerAngles({20, 90, 10});  // pitched and rolled: ignored
    GameObject* camObject = make("DriverCam");
    auto* driver = camObject->addComponent<DriverCamera>();
    driver->target = seat;
    driver->distance = 4;
    frames(1);
    const Vec3 p = camObject->transform().position();
    // Yaw 90 faces +x, so 4 behind is x = -3; the height is the seat's own.
    EXPECT_NEAR(p.x, 1 - 4, 1e-4);
    EXPECT_NEAR(p.y, 2, 1e-4);
    EXPECT_NEAR(p.z, 3, 1e-4);
    const Vec3 e = camObject->transform().eulerAngles();
    EXPECT_NEAR(e.y, 90, 1e-3);
    // An angle just under 360 counts as near 0: 359.999 becomes -0.001.
    EXPECT_NEAR(std::fmod(e.x + 180, 360) - 180, 0, 1e-3) << "no pitch";
    EXPECT_NEAR(std::fmod(e.z + 180, 360) - 180, 0, 1e-3) << "no roll";
}

namespace {
// Cameras in cams and names in camerasName share one index, so the digits enabled() returns match
// the manager's ids.
struct ManagerTest : CameraTest {
    std::vector<Camera*> cams;
    CameraManager* manager = nullptr;

    // Has to run before the first frame, because the manager looks the names up then.
    void build(int count) {
        manager = make("Manager")->addComponent<CameraManager>();
        for (int i = 0; i < count; ++i) {
            std::string name = "Cam" + std::to_string(i);
            cams.push_back(make(name)->addComponent<Camera>());
            manager->camerasName.push_back(name);
        }
    }
    std::string enabled() const {
        std::string s;
        for (size_t i = 0; i < cams.size(); ++i)
            if (cams[i]->enabled()) s += std::to_string(i);
        return s;
    }
};
}  // namespace

TEST_F(ManagerTest, StartFindsCamerasByNameAtTheEndOfTheFirstFrame) {
    build(3);
    EXPECT_FALSE(manager->canChangeCamera);
    manager->NextCam();  // before start: the editor's false holds
    EXPECT_EQ(manager->cameraId(), 0);
    frames(1);
    EXPECT_TRUE(manager->canChangeCamera);
    ASSERT_EQ(manager->Cams.size(), 3u);
    EXPECT_EQ(manager->Cams[2], cams[2]);
    EXPECT_EQ(enabled(), "0");
}

TEST_F(ManagerTest, NextCamCyclesAndActivateCamLeavesTheCycleWhereItWas) {
    build(3);
    frames(1);
    std::string seen;
    for (int i = 0; i < 4; ++i) {
        // From id 0 the calls enable 1, 2, 0 and 1, with one camera on at a time.
        manager->NextCam();
        seen += enabled();
    }
    EXPECT_EQ(seen, "1201");
    manager->ActivateCam(0);  // CameraID stays 1
    EXPECT_EQ(enabled(), "0");
    // Counts on from id 1, not from the camera on show, so camera 2 comes next.
    manager->NextCam();
    EXPECT_EQ(enabled(), "2");
    // From CameraID 0: ActivateCam(2) then NextCam ends on camera 1.
    manager->NextCam();
    ASSERT_EQ(manager->cameraId(), 0);
    manager->ActivateCam(2);
    manager->NextCam();
    EXPECT_EQ(enabled(), "1");
}

TEST_F(ManagerTest, OneCameraIsReEnabled) {
    build(1);
    frames(1);
    cams[0]->setEnabled(false);
    // With one camera the next id wraps to 0 again, so the call switches the same camera back on.
    manager->NextCam();
    EXPECT_EQ(enabled(), "0");
    EXPECT_EQ(manager->cameraId(), 0);
}

TEST_F(ManagerTest, OutOfRangeListsAndIndicesLeaveTheCamerasAlone) {
    build(2);
    // The unfound name keeps its place as index 2, so the list has three entries and 3 is the
    // first index past its end.
    manager->camerasName.push_back("NoSuchCamera");
    LogCapture log;
    frames(1);
    EXPECT_TRUE(log.contains("NoSuchCamera"));
    EXPECT_EQ(enabled(), "0");
    log.clear();
    for (int bad : {-1, 3, 99}) manager->ActivateCam(bad);
    EXPECT_EQ(enabled(), "0");
    EXPECT_EQ(log.lines(), 3);
    manager->NextCam();
    manager->NextCam();  // onto the missing camera: all off, nothing crashes
    EXPECT_EQ(enabled(), "");
    // The id still moves past the missing entry: 0, 1, 2, then 0.
    manager->NextCam();
    EXPECT_EQ(enabled(), "0");

    auto* empty = make("Empty")->addComponent<CameraManager>();
    frames(1);
    // Clears anything logged while the empty manager started, so the count covers the two calls.
    log.clear();
    empty->NextCam();
    empty->ActivateCam(0);
    EXPECT_EQ(log.lines(), 2);
}

TEST(CameraRegistry, TheFourCameraBehavioursAreRegistered) {
    TypeRegistry reg;
    registerCameraTypes(reg);
    for (const char* n : {"CameraOpareter", "FallowCamera", "DriverCamera", "CameraManager"})
        EXPECT_NE(reg.find(n), nullptr) << n;
    // Fields are looked up by name: the public list is registered, while private state such as
    // CameraID gives null.
    const TypeInfo* m = reg.find("CameraManager");
    ASSERT_NE(m, nullptr);
    EXPECT_NE(m->findField("Cams"), nullptr);
    EXPECT_EQ(m->findField("CameraID"), nullptr) << "private";
    EXPECT_EQ(reg.find("FallowCamera")->findField("rotation_vector"), nullptr) << "private";
}
