/*
 * Checks when coroutine routines of a behaviour start, resume and stop as the engine steps through
 * frames. A routine runs at once up to its first co_await, and the engine then resumes it in a
 * later frame, at the end of a frame or after enough scaled time. The fixture gives each test a
 * new engine, one scene and one Waiter, whose counters show how far its routines got. The tests
 * step in sixtieths of a second, which makes the expected counts exact.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

using namespace tv;

namespace {
struct Waiter : Behaviour {
    // Stays -1 until the two second wait is over, so it tells "not resumed" apart from any frame
    // number.
    int64_t resumedFrame = -1;
    int ticks = 0;
    int endOfFrameSeen = -1;
    bool updateRanBeforeEnd = false;
    int updates = 0;

    Routine waitTwoSeconds() {
        co_await waitSeconds(2.0);
        resumedFrame = time().frameCount;
    }
    // Never finishes by itself. ticks rises once at the start and once for each resume, so it
    // counts how often the routine ran.
    Routine blink() {
        for (;;) {
            ++ticks;
            co_await nextFrame();
        }
    }
    Routine atEnd() {
        co_await endOfFrame();
        endOfFrameSeen = int(time().frameCount);
        updateRanBeforeEnd = updates > 0;
    }
    void update() override { ++updates; }
};

struct RoutineTest : testing::Test {
    Engine engine;
    Scene* scene = nullptr;
    Waiter* w = nullptr;
    void SetUp() override {
        scene = &engine.newScene("t");
        w = scene->createObject("w")->addComponent<Waiter>();
    }
};
}  // namespace

TEST_F(RoutineTest, TwoSecondWaitResumesExactly120FramesLater) {
    engine.runFrames(7, 1.0 / 60);  // start in some frame k that is not 0
    const int64_t k = engine.time().frameCount;
    w->startRoutine(w->waitTwoSeconds());
    // Two seconds at 60 frames per second are 120 frames, so after 119 the wait must still be
    // pending.
    engine.runFrames(119, 1.0 / 60);
    EXPECT_EQ(w->resumedFrame, -1);
    engine.frame(1.0 / 60);
    EXPECT_EQ(w->resumedFrame, k + 120);
    EXPECT_EQ(scene->routineCount(), 0u) << "a finished routine is gone";
}

TEST_F(RoutineTest, NextFrameAndStopByName) {
    w->startRoutine("Blink", w->blink());
    EXPECT_EQ(w->ticks, 1) << "runs at once up to its first wait";
    engine.runFrames(3, 1.0 / 60);
    // One tick from starting plus one for each of the three frames.
    EXPECT_EQ(w->ticks, 4);
    w->stopRoutine("Blink");
    engine.runFrames(3, 1.0 / 60);
    EXPECT_EQ(w->ticks, 4);
}

TEST_F(RoutineTest, StopByHandleLeavesOthers) {
    RoutineHandle a = w->startRoutine(w->blink());
    w->startRoutine(w->blink());
    // Each of the two routines ticks once on starting. After one is stopped, a frame adds a single
    // tick, giving 3.
    EXPECT_EQ(w->ticks, 2);
    w->stopRoutine(a);
    engine.frame(1.0 / 60);
    EXPECT_EQ(w->ticks, 3);
}

TEST_F(RoutineTest, EndOfFrameRunsAfterUpdatesOfTheSameFrame) {
    engine.frame(1.0 / 60);
    // Cleared so that a count above 0 can come only from the update in the frame that follows.
    w->updates = 0;
    w->startRoutine(w->atEnd());
    engine.frame(1.0 / 60);
    EXPECT_EQ(w->endOfFrameSeen, int(engine.time().frameCount));
    EXPECT_TRUE(w->updateRanBeforeEnd);
}

TEST_F(RoutineTest, HidingTheObjectStopsRoutinesDisablingDoesNot) {
    w->startRoutine(w->blink());
    w->setEnabled(false);
    engine.frame(1.0 / 60);
    EXPECT_EQ(w->ticks, 2) << "disabled behaviour keeps its routines";
    w->setEnabled(true);
    w->gameObject().setActive(false);
    engine.frame(1.0 / 60);
    EXPECT_EQ(w->ticks, 2);
    EXPECT_EQ(scene->routineCount(), 0u);
    w->gameObject().setActive(true);
    engine.frame(1.0 / 60);
    EXPECT_EQ(w->ticks, 2) << "coming back does not restart them";
    EXPECT_FALSE(w->startRoutine(w->blink()).id == 0);
}

TEST_F(RoutineTest, InactiveOwnerCannotStartAndSceneUnloadFreesWaitingRoutines) {
    w->gameObject().setActive(false);
    // An inactive owner yields an empty handle, which converts to false.
    EXPECT_FALSE(bool(w->startRoutine(w->blink())));
    w->gameObject().setActive(true);
    w->startRoutine(w->waitTwoSeconds());
    w->startRoutine(w->blink());
    EXPECT_EQ(scene->routineCount(), 2u);
    engine.newScene("next");  // the old scene and its suspended frames go; ASan checks for leaks
    EXPECT_EQ(engine.scene()->routineCount(), 0u);
}

TEST_F(RoutineTest, PausedTimeHoldsSecondsWaits) {
    w->startRoutine(w->waitTwoSeconds());
    engine.time().timeScale = 0;
    // 200 frames would be well past the 120 needed if the wait counted unscaled time.
    engine.runFrames(200, 1.0 / 60);
    EXPECT_EQ(w->resumedFrame, -1);
    engine.time().timeScale = 1;
    engine.runFrames(120, 1.0 / 60);
    EXPECT_GT(w->resumedFrame, 0);
}
