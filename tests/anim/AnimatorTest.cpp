/*
 * Checks how an Animator moves parts from the AnimTrack components on its object and the objects
 * below. A track names a state, a path to the part it moves and lists of keys; playing a state
 * runs its tracks on game time and then holds the last pose. The fixture builds a lift whose "Up"
 * and "Down" states mirror each other, and each test calls play() and then runs frames to look at
 * the transforms. The track tests sample keys directly, and the last test reads states from scene
 * text.
 */
#include <gtest/gtest.h>

#include "platform/anim/AnimTrack.h"
#include "platform/anim/Animator.h"
#include "platform/anim/RegisterAnim.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/scene_io/ContentSource.h"
#include "platform/scene_io/SceneFileLoader.h"

using namespace tv;

namespace {

// At this step the half-second states of the fixture last exactly 30 frames.
constexpr double kFrame = 1.0 / 60;

// Euler angles may be read back as 330 where -30 was set; the difference from 0 brings them into
// the signed range that the tests compare.
float pitchOf(const Transform& t) { return deltaAngle(0, t.localEulerAngles().x); }
float headingOf(const Transform& t) { return deltaAngle(0, t.localEulerAngles().y); }

// A hydraulic lift: "Up" raises and tilts the arm over half a second, "Down" brings it back.
struct AnimatorTest : testing::Test {
    Engine engine;
    Scene* scene = nullptr;
    GameObject* lift = nullptr;
    Transform* arm = nullptr;
    Animator* animator = nullptr;

    void SetUp() override {
        scene = &engine.newScene("t");
        lift = scene->createObject("Hydraulics");
        arm = &scene->createObject("Arm", lift)->transform();
        animator = lift->addComponent<Animator>();
        addTrack(lift, "Up", "Arm", {0, 0.5f}, {{0, 0, 0}, {0, 1, 0}}, {{0, 0, 0}, {-30, 0, 0}});
        addTrack(lift, "Down", "Arm", {0, 0.5f}, {{0, 1, 0}, {0, 0, 0}}, {{-30, 0, 0}, {0, 0, 0}});
    }
    // An empty list of positions or eulers leaves that part of the pose alone; a list that is
    // given needs one entry for each time.
    AnimTrack* addTrack(GameObject* on, std::string state, std::string path, std::vector<float> times,
                        std::vector<Vec3> positions, std::vector<Vec3> eulers) {
        auto* t = on->addComponent<AnimTrack>();
        t->state = std::move(state);
        t->path = std::move(path);
        t->times = std::move(times);
        t->positions = std::move(positions);
        // Tracks store quaternions, so the readable angles are converted here, one for one.
        for (Vec3 e : eulers) t->rotations.push_back(fromEuler(e));
        return t;
    }
    void frames(int n) { engine.runFrames(n, kFrame); }
};

}  // namespace

TEST_F(AnimatorTest, PlayByNameMovesTheChildThenHoldsTheLastPose) {
    frames(1);
    // No default state was set, so starting plays nothing.
    EXPECT_EQ(animator->currentState(), "");
    animator->play("Up");
    // The state changes at the call itself; only the motion waits for frames.
    EXPECT_EQ(animator->currentState(), "Up");
    frames(15);  // a quarter second: half way
    EXPECT_NEAR(arm->localPosition().y, 0.5f, 1e-4);
    EXPECT_NEAR(pitchOf(*arm), -15.f, 0.01);
    EXPECT_TRUE(animator->isPlaying());
    frames(15);
    EXPECT_NEAR(arm->localPosition().y, 1.f, 1e-5);
    EXPECT_NEAR(pitchOf(*arm), -30.f, 0.01);
    EXPECT_FALSE(animator->isPlaying());
    // Stops at 1 when the state ends, and the pose is held from then on.
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 1.f);
    frames(60);
    EXPECT_NEAR(arm->localPosition().y, 1.f, 1e-5);
    EXPECT_EQ(animator->currentState(), "Up");

    // The mirrored keys make "Down" begin at the pose that "Up" ended in, so the arm does not
    // jump.
    animator->play("Down");
    frames(30);
    EXPECT_NEAR(arm->localPosition().y, 0.f, 1e-5);
    EXPECT_NEAR(pitchOf(*arm), 0.f, 0.01);
}

TEST_F(AnimatorTest, AskingForTheCurrentStateAgainChangesNothing) {
    animator->play("Up");
    frames(10);
    const float before = animator->normalizedTime();
    animator->play("Up");
    // Asking for the state that is already current does not take it back to its start.
    EXPECT_FLOAT_EQ(animator->normalizedTime(), before);
    frames(30);
    animator->play("Up");  // a second press of the up button once the arm is up
    frames(1);
    EXPECT_NEAR(arm->localPosition().y, 1.f, 1e-5);
    // Restarting has to be asked for.
    animator->playFrom("Up", 0);
    frames(1);
    // One frame into a 30-frame state gives a height of about 0.033, while a state that had not
    // restarted would still hold 1.
    EXPECT_LT(arm->localPosition().y, 0.1f);
}

TEST_F(AnimatorTest, UnknownStateLogsAndKeepsTheCurrentOne) {
    animator->play("Up");
    // Captures from here on, so only the failing call below can account for the line.
    LogCapture log;
    animator->play("Sideways");
    EXPECT_EQ(log.lines(), 1);
    EXPECT_TRUE(log.contains("Sideways"));
    EXPECT_EQ(animator->currentState(), "Up");
    EXPECT_TRUE(animator->hasState("Down"));
    EXPECT_FALSE(animator->hasState("Sideways"));
    // The states come from the tracks, in the order these were added.
    EXPECT_EQ(animator->stateNames(), (std::vector<std::string>{"Up", "Down"}));
}

TEST_F(AnimatorTest, DefaultStatePlaysWhenTheAnimatorStarts) {
    GameObject* other = scene->createObject("Other");
    Transform* part = &scene->createObject("Part", other)->transform();
    auto* a = other->addComponent<Animator>();
    // Set before the first frame, because the Animator reads it when it starts.
    a->defaultState = "Down";
    // 0.2 seconds is 12 frames, so the state has ended well within the 21 that run below.
    addTrack(other, "Down", "Part", {0, 0.2f}, {{0, 2, 0}, {0, 0, 0}}, {});
    frames(1);
    EXPECT_EQ(a->currentState(), "Down");
    frames(20);
    EXPECT_NEAR(part->localPosition().y, 0.f, 1e-5);
}

TEST_F(AnimatorTest, MotionFollowsGameTimeAndSpeed) {
    animator->speed = 2;
    animator->play("Up");
    frames(15);  // at double speed a quarter second is the whole state
    EXPECT_NEAR(arm->localPosition().y, 1.f, 1e-5);

    animator->speed = 1;
    animator->play("Down");
    frames(6);
    // 6 of the 30 frames of "Down" have passed, so this is about 0.8, far enough from both ends to
    // show any movement.
    const float y = arm->localPosition().y;
    // With no game time passing, the state keeps its place instead of catching up afterwards.
    engine.time().timeScale = 0;  // paused (an advert on screen)
    frames(30);
    EXPECT_FLOAT_EQ(arm->localPosition().y, y);
    engine.time().timeScale = 1;
    // Hidden, the state waits where it was.
    lift->setActive(false);
    frames(30);
    lift->setActive(true);
    // Checked before another frame runs: being shown again must neither restart the state nor move
    // the arm.
    EXPECT_FLOAT_EQ(arm->localPosition().y, y);
    frames(1);
    EXPECT_LT(arm->localPosition().y, y);
}

TEST(AnimTrack, SamplesBetweenKeysAndHoldsOutsideThem) {
    Engine engine;
    Scene& scene = engine.newScene("t");
    Transform& target = scene.createObject("x")->transform();
    // Stands alone, with no object or Animator, since sample() writes straight to the transform it
    // is given.
    AnimTrack track;
    track.times = {0.2f, 0.4f, 0.8f};
    track.positions = {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}};
    ASSERT_EQ(track.fault(), "");
    struct Case {
        float t, x;
    };
    // Between keys the value is interpolated: 0.3 is half way from 0.2 to 0.4, giving 0.5, and 0.6
    // is half way from 0.4 to 0.8, giving 2. Before the first key and after the last, the nearest
    // key holds.
    for (Case c : {Case{0, 0}, Case{0.2f, 0}, Case{0.3f, 0.5f}, Case{0.4f, 1}, Case{0.6f, 2}, Case{0.8f, 3}, Case{5, 3}}) {
        track.sample(target, c.t);
        EXPECT_NEAR(target.localPosition().x, c.x, 1e-5) << "t=" << c.t;
    }
    // No rotation keys: the rotation is left as it was.
    target.setLocalEulerAngles({0, 40, 0});
    track.sample(target, 0.3f);
    EXPECT_NEAR(headingOf(target), 40.f, 1e-3);

    // Rotations take the shorter way: from heading 350 to 10 passes through 0, not 180.
    AnimTrack turn;
    turn.times = {0, 1};
    turn.rotations = {fromEuler({0, 350, 0}), fromEuler({0, 10, 0})};
    turn.sample(target, 0.5f);
    EXPECT_NEAR(headingOf(target), 0.f, 1e-3);
    // The short way from 350 to 10 is 20 degrees, and three quarters of that is 15: 350 + 15 =
    // 365, which reads as 5.
    turn.sample(target, 0.75f);
    EXPECT_NEAR(headingOf(target), 5.f, 1e-3);
}

TEST(AnimTrack, FaultsNameWhatIsWrong) {
    AnimTrack t;
    // A track without times is faulty; an empty text from fault() means that it can play.
    EXPECT_NE(t.fault(), "");
    t.times = {0, 1};
    t.positions = {{0, 0, 0}};
    EXPECT_NE(t.fault().find("positions"), std::string::npos);
    t.positions.clear();
    t.rotations = {Quat(1, 0, 0, 0)};
    EXPECT_NE(t.fault().find("rotations"), std::string::npos);
    t.rotations.clear();
    // Times must strictly rise, so two equal ones are refused, as is a negative one below.
    t.times = {0.5f, 0.5f};
    EXPECT_NE(t.fault(), "");
    t.times = {-0.1f, 0.5f};
    EXPECT_NE(t.fault(), "");
    t.times = {0, 0.5f};
    // Both key lists are empty by now, so good times alone pass.
    EXPECT_EQ(t.fault(), "");
}

TEST_F(AnimatorTest, BadTracksAreLeftOutAndTheRestStillPlay) {
    Transform* pin = &scene->createObject("Pin", lift)->transform();
    addTrack(lift, "Up", "Pin", {0, 0.5f}, {{0, 0, 0}}, {});          // one position for two times
    // The keys are sound here; it is the path that finds no object below the lift.
    addTrack(lift, "Up", "NoSuchPart", {0, 0.5f}, {{0, 0, 0}, {1, 0, 0}}, {});
    LogCapture log;
    animator->play("Up");
    // One line for each bad track, while the good "Up" track stays silent and still moves the arm.
    EXPECT_EQ(log.lines(), 2) << log.text();
    EXPECT_TRUE(log.contains("positions for"));
    EXPECT_TRUE(log.contains("NoSuchPart"));
    frames(30);
    EXPECT_NEAR(arm->localPosition().y, 1.f, 1e-5);
    EXPECT_EQ(pin->localPosition(), Vec3(0));
}

TEST_F(AnimatorTest, TracksOnChildrenBelongToTheNearestAnimator) {
    // A track on the moving part itself, with no path.
    GameObject* door = scene->createObject("Door", lift);
    // An empty path means the object that carries the track. The lift's Animator takes it in
    // because no other stands between them.
    addTrack(door, "Up", "", {0, 0.5f}, {}, {{0, 0, 0}, {0, 90, 0}});
    // A nested animator keeps its own tracks, even for a state of the same name.
    GameObject* inner = scene->createObject("Inner", lift);
    Transform* innerPart = &scene->createObject("Part", inner)->transform();
    auto* innerAnimator = inner->addComponent<Animator>();
    addTrack(inner, "Up", "Part", {0, 0.5f}, {{0, 0, 0}, {0, 5, 0}}, {});

    animator->play("Up");
    frames(30);
    EXPECT_NEAR(headingOf(door->transform()), 90.f, 0.01);
    // The outer "Up" ran to its end without touching this part, which belongs to the inner
    // Animator.
    EXPECT_EQ(innerPart->localPosition(), Vec3(0));
    innerAnimator->play("Up");
    frames(30);
    EXPECT_NEAR(innerPart->localPosition().y, 5.f, 1e-5);
}

TEST_F(AnimatorTest, TracksAddedOrDestroyedAtRunTimeAreTakenIntoAccount) {
    GameObject* door = scene->createObject("Door", lift);
    animator->play("Up");
    frames(5);
    // The new track joins at the state's current time. 5 + 25 frames complete the half second, so
    // x reaches 2; counted from the moment it was added, it would be only about 1.67.
    addTrack(door, "Up", "", {0, 0.5f}, {{0, 0, 0}, {2, 0, 0}}, {});
    frames(25);
    EXPECT_NEAR(door->transform().localPosition().x, 2.f, 1e-5);

    // The object carrying a track goes; the animator forgets that track and plays on.
    GameObject* arm2 = scene->createObject("Arm2", lift);
    addTrack(arm2, "Down", "", {0, 0.5f}, {{0, 0, 0}, {0, -1, 0}}, {});
    animator->play("Down");
    frames(2);
    // Destroyed in the middle of the state, so the Animator must stop using both the track and the
    // transform it moved.
    scene->destroy(arm2);
    frames(30);
    EXPECT_NEAR(arm->localPosition().y, 0.f, 1e-5);
}

TEST(AnimatorScene, StatesAreWrittenInTheSceneFile) {
    Engine engine;
    // The type names in the scene text can be resolved only once they are registered, so this
    // comes before the load.
    registerAnimTypes(engine.types());
    MemoryContent content;
    SceneFileLoader loader(engine, content);
    std::vector<LoadError> errors;
    auto scene = loader.loadText(R"({"name": "S", "objects": [
        {"name": "Hydraulics", "components": [
            {"type": "Animator", "fields": {"defaultState": "Down"}},
            {"type": "AnimTrack", "fields": {"state": "Up", "path": "Arm", "times": [0, 0.6],
                                            "rotations": [[0, 0, 0], [-25, 0, 0]]}},
            {"type": "AnimTrack", "fields": {"state": "Down", "path": "Arm", "times": [0, 0.6],
                                            "rotations": [[-25, 0, 0], [0, 0, 0]],
                                            "positions": [[0, 0.2, 0], [0, 0, 0]]}}],
         "children": [{"name": "Arm"}]}]})",
                                 "inline.json", "S", -1, errors);
    ASSERT_TRUE(scene) << (errors.empty() ? "" : errors[0].text());
    // The loaded scene goes to the engine; from here on only the live reference is used.
    Scene& live = engine.setScene(std::move(scene));
    auto* animator = live.find("Hydraulics")->getComponent<Animator>();
    Transform* arm = &live.find("Hydraulics/Arm")->transform();
    ASSERT_TRUE(animator);
    // 40 frames are about 0.67 seconds, just past the 0.6 of either state.
    engine.runFrames(40, kFrame);
    EXPECT_EQ(animator->currentState(), "Down");
    EXPECT_NEAR(pitchOf(*arm), 0.f, 0.01);
    animator->play("Up");
    engine.runFrames(40, kFrame);
    EXPECT_NEAR(pitchOf(*arm), -25.f, 0.01);
    EXPECT_NEAR(arm->localPosition().y, 0.f, 1e-5);  // "Up" has no position keys
}
