// Once a level is under way, a frame allocates nothing on the heap: the bot drives real levels
// headless and every operator new of the counted frames is a failure, printed with its call stack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <glm/geometric.hpp>
#include <optional>
#include <sstream>
#include <string>

#include "CountingAllocator.h"
#include "game/StorageKeys.h"
#include "GameHarness.h"
#include "game/bot/BotRoute.h"
#include "implements/FieldGuide.h"
#include "implements/FieldMeter.h"
#include "platform/automation/Script.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/setup/PlatformSetup.h"

namespace tv {
namespace {

constexpr double kFrame = 1.0 / 60;

// A loaded level run by an automation script, a frame at a time at a fixed step.
class ScriptedRun {
public:
    ScriptedRun(Engine& engine, const std::string& script) : engine_(engine) {
        script_ = Script::parse(script, platformScriptCommands(engine), error_);
    }
    bool ok() const { return script_.has_value(); }
    std::string error() const { return ok() ? err_.str() : error_; }
    ScriptStatus frame() {
        const ScriptStatus s = script_->step(engine_, out_, err_);
        engine_.frame(kFrame);
        return s;
    }
    // The start: the tractor chosen and placed, the first contacts, the drive panel's first
    // layout, the first rut.
    bool settle() {
        for (int f = 0; f < 120; ++f)
            if (frame() != ScriptStatus::Running) return false;
        return true;
    }

private:
    Engine& engine_;
    std::string error_;
    std::optional<Script> script_;
    std::ostringstream out_, err_;
};

const char* const kDriveScript = "tap Kit/Canvas/SelectionPanel/Start\nwait-frames 2\nbot-drive\nwait-seconds 1000\n";

struct SteadyCase {
    int level;
    const char* what;
};

// What each kind of level does while driving: trolley and hitch (2), a rotavator (7), ruts pressed
// and painted into a field (12), a long trolley route (21).
const SteadyCase kCases[] = {
    {2, "trolley"},
    {7, "rotavator"},
    {12, "cultivator in a field"},
    {21, "trolley, long route"},
};

TEST(SteadyFrames, ABotDrivenLevelAllocatesNothingOnceUnderWay) {
    bench::GameOptions o;  // headless: the null renderer, the silent sound device
    bench::Game game(o);
    ASSERT_TRUE(game.ok()) << game.error();
    Engine& engine = game.engine();
    for (const SteadyCase& c : kCases) {
        SCOPED_TRACE(std::string("level ") + std::to_string(c.level) + ", " + c.what);
        ASSERT_TRUE(game.load(c.level)) << game.error();
        ScriptedRun run(engine, kDriveScript);
        ASSERT_TRUE(run.ok()) << run.error();
        ASSERT_TRUE(run.settle()) << run.error();
        auto* route = engine.scene()->findObjectOfType<BotRoute>();
        ASSERT_TRUE(route && route->vehicle) << "no route to drive";
        const GameObject& vehicle = *route->vehicle;
        const Vec3 from = vehicle.transform().position();

        const long before = bench::allocationCount();
        bench::traceAllocations(true);
        ScriptStatus status = ScriptStatus::Running;
        for (int f = 0; f < 600 && status == ScriptStatus::Running; ++f) status = run.frame();
        bench::traceAllocations(false);
        const long allocations = bench::allocationCount() - before;

        EXPECT_EQ(status, ScriptStatus::Running) << run.error();
        // A bot standing still would make this pass for nothing.
        EXPECT_GT(glm::length(vehicle.transform().position() - from), 10.f) << "the bot did not drive";
        if (allocations) bench::printAllocationTraces(stderr);
        EXPECT_EQ(allocations, 0) << "heap allocations in 600 frames of driving (call stacks above)";
        bench::clearAllocationTraces();
    }
}

// A field level's work steps each happen once, well into the level: the implement hitched (its
// joint rebuilt onto the tractor), the field meter and the guide's hints first shown, the gate and
// the tyre change, the first strips worked, the unloading area reached and the way to the park
// shown. Every frame from the start counts, to some way into the work or, for one level, to the
// frame the level ends in (that one, with its saved result, is not a driving frame).
struct FieldCase {
    int level;
    const char* what;
    bool toTheEnd;
};
const FieldCase kFieldCases[] = {
    {7, "rotavator: two pins on one hinge, the whole level", true},
    {8, "rotavator, cage wheels and a gate", false},
    {13, "cultivator, cage wheels and a gate", false},
};

TEST(SteadyFrames, AFieldLevelAllocatesNothingFromHitchingOn) {
    bench::GameOptions o;
    bench::Game game(o);
    ASSERT_TRUE(game.ok()) << game.error();
    Engine& engine = game.engine();
    constexpr int kWorkFrames = 900;  // of working after the guide first says so
    for (const FieldCase& c : kFieldCases) {
        SCOPED_TRACE(std::string("level ") + std::to_string(c.level) + ", " + c.what);
        ASSERT_TRUE(game.load(c.level)) << game.error();
        ScriptedRun run(engine, kDriveScript);
        ASSERT_TRUE(run.ok()) << run.error();
        ASSERT_TRUE(run.settle()) << run.error();
        auto* guide = engine.scene()->findObjectOfType<FieldGuide>();
        ASSERT_TRUE(guide && guide->meter) << "not a field level";
        const FieldMeter* meter = guide->meter->getComponent<FieldMeter>();
        const GameObject* panel = engine.scene()->findPath("Kit/Canvas/DrivePanel");
        ASSERT_TRUE(meter && panel);
        ASSERT_EQ(guide->step(), FieldGuide::Step::Hitch) << "hitched already: nothing to count";

        long allocations = 0;
        ScriptStatus status = ScriptStatus::Running;
        int worked = -1, frames = 0;
        FieldGuide::Step furthest = guide->step();
        bool ended = false;
        const int most = c.toTheEnd ? 60 * 180 : 60 * 90;
        for (; frames < most && status == ScriptStatus::Running; ++frames) {
            const long a0 = bench::allocationCount();
            bench::traceAllocations(true);
            status = run.frame();
            bench::traceAllocations(false);
            if (!panel->activeInHierarchy()) {
                ended = true;
                break;
            }
            allocations += bench::allocationCount() - a0;
            furthest = std::max(furthest, guide->step());
            if (worked < 0 && guide->step() == FieldGuide::Step::Work) worked = 0;
            if (worked >= 0 && ++worked == kWorkFrames && !c.toTheEnd) break;
        }

        EXPECT_EQ(status, ScriptStatus::Running) << run.error();
        EXPECT_GE(worked, kWorkFrames) << "the bot did not get to work the field in " << frames << " frames";
        // The meter first shown and moving: the work has started, not only the hitching.
        EXPECT_GT(meter->worked(), 0) << "no strip worked";
        if (c.toTheEnd) {
            EXPECT_TRUE(ended) << "the level did not end in " << frames << " frames";
            EXPECT_EQ(furthest, FieldGuide::Step::Park) << "the level ended before the way to the park was shown";
        }
        if (allocations) bench::printAllocationTraces(stderr);
        EXPECT_EQ(allocations, 0) << "heap allocations in " << frames << " frames of driving (call stacks above, "
                                  << "the level's last frame's among them)";
        bench::clearAllocationTraces();
    }
}

// A task on the farm map driven by the bot from its start to the frame the mission-complete card
// shows in (or the frame limit), every frame's allocations counted and their call stacks kept.
struct TaskDrive {
    long allocations = 0;
    int frames = 0;
    ScriptStatus status = ScriptStatus::Running;
    bool finished = false;
    std::string error;
};

TaskDrive driveTaskCounting(Engine& engine, int task, int maxFrames) {
    TaskDrive d;
    ScriptedRun run(engine, "wait-frames 3\nbot-drive Tasks/Task" + std::to_string(task) + "/Route\nwait-seconds 1000\n");
    if (!run.ok() || !run.settle()) {
        d.error = run.error();
        d.status = ScriptStatus::Failed;
        return d;
    }
    const GameObject* done = engine.scene()->findPath("Canvas/MissionComplete");
    if (!done || done->activeInHierarchy()) {
        d.error = "no hidden mission-complete card";
        d.status = ScriptStatus::Failed;
        return d;
    }
    for (; d.frames < maxFrames && d.status == ScriptStatus::Running; ++d.frames) {
        const long a0 = bench::allocationCount();
        bench::traceAllocations(true);
        d.status = run.frame();
        bench::traceAllocations(false);
        if (done->activeInHierarchy()) {
            d.finished = true;
            break;
        }
        d.allocations += bench::allocationCount() - a0;
    }
    if (d.status != ScriptStatus::Running) d.error = run.error();
    return d;
}

// The open map at night (its lamps lit) with a task the list chose: the bot drives the task's
// route from the start to the frame the mission-complete card shows in.
TEST(SteadyFrames, ATaskOnTheMapAtNightAllocatesNothingWhileDriven) {
    constexpr int kMapNight = 24, kTask = 6;  // the longest of the map's routes for the bot
    bench::GameOptions o;
    bench::Game game(o);
    ASSERT_TRUE(game.ok()) << game.error();
    Engine& engine = game.engine();
    GameStore(*GameStore::of(engine)).setInt(StoreKey::LevelID, kTask);
    ASSERT_TRUE(game.load(kMapNight)) << game.error();

    const TaskDrive d = driveTaskCounting(engine, kTask, 60 * 120);
    ASSERT_EQ(d.status, ScriptStatus::Running) << d.error;
    EXPECT_TRUE(d.finished) << "the bot did not finish the task in " << d.frames << " frames";
    if (d.allocations) bench::printAllocationTraces(stderr);
    EXPECT_EQ(d.allocations, 0) << "heap allocations in " << d.frames << " frames of driving (call stacks above, "
                                << "the last frame's among them)";
    bench::clearAllocationTraces();
}

// Windowed, the UI's painter bakes each glyph into its atlas the first time it draws it. A label
// that changes while driving (the clock, the speed, a distance) comes to show characters no screen
// showed before; the load's unseen frame bakes them first, so the first drive of a process, not
// only a later one, allocates nothing.
TEST(SteadyFrames, TheFirstWindowedDriveOnTheMapBakesNoGlyphMidDrive) {
    constexpr int kMap = 23, kTask = 3;
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    bench::GameOptions o;
    o.headless = false;
    o.width = 480;
    o.height = 270;
    o.quality = 0;
    bench::Game game(o);
    if (!game.ok()) GTEST_SKIP() << "no window: " << game.error();
    Engine& engine = game.engine();
    GameStore(*GameStore::of(engine)).setInt(StoreKey::LevelID, kTask);
    ASSERT_TRUE(game.load(kMap)) << game.error();

    // Up to half a minute of the drive (the clock has shown every digit by then), to the task's end.
    const TaskDrive d = driveTaskCounting(engine, kTask, 60 * 30);
    ASSERT_EQ(d.status, ScriptStatus::Running) << d.error;
    EXPECT_GT(d.frames, 60 * 10) << "ten seconds of driving at least";
    if (d.allocations) bench::printAllocationTraces(stderr);
    EXPECT_EQ(d.allocations, 0) << "heap allocations in " << d.frames << " windowed frames of driving (call stacks above)";
    bench::clearAllocationTraces();
}

}  // namespace
}  // namespace tv
