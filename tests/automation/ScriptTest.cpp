// The script language is one table of commands: each row names a command once, with its
// argument count, its parse-time check and what its line does.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/automation/Script.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

using namespace tv;

namespace {

// "ring N": checked to be a count when read; each run is logged, then the script waits N frames.
ScriptCommands ringCommands(std::vector<int>* rings) {
    // The check sees the command at w[0] and its argument at w[1]; an empty string accepts the
    // line, other text becomes the reason in the parse error.
    return {{"ring", 1, 1,
             [](const ScriptCommand::Words& w) -> std::string {
                 return w[1].find_first_not_of("0123456789") == std::string::npos ? "" : "needs a count";
             },
             [rings](ScriptStep& s, const ScriptCommand::Words& w) {
                 // Logs the frame before the wait begins. rings is a plain pointer, so the vector
                 // has to outlive the script that runs this row.
                 rings->push_back(int(s.engine.time().frameCount));
                 return s.waitFrames(std::stol(w[1]));
             }}};
}

}  // namespace

TEST(ScriptTable, ParseFaultsNameTheLine) {
    std::vector<int> rings;
    const ScriptCommands ring = ringCommands(&rings);
    struct Case {
        const char* text;
        const char* error;  // empty: parses
    };
    const Case cases[] = {
        {"ring 2\n# a comment\n\nwait-frames 1\n", ""},
        {"ring 2\nring two\n", "script line 2: needs a count: ring two"},
        {"ring\n", "script line 1: wrong number of arguments: ring"},
        {"wait-frames 1\nringe 1\n", "script line 2: unknown command 'ringe': ringe 1"},
        {"wait-frames 1.5\n", "script line 1: needs a whole number of frames: wait-frames 1.5"},
        {"axis Vertical 1\n", "script line 1: unknown command 'axis': axis Vertical 1"},  // the set-up's, not given here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const bool parsed = Script::parse(c.text, ring, error).has_value();
        EXPECT_EQ(parsed, std::string(c.error).empty());
        EXPECT_EQ(error, c.error);
    }
    EXPECT_TRUE(rings.empty()) << "nothing runs while a script is read";
}

TEST(ScriptTable, ANameGivenTwiceIsAFault) {
    std::vector<int> rings;
    ScriptCommands twice = ringCommands(&rings);
    // The script uses ring once and correctly; the table itself is refused, so the message carries
    // no line number.
    twice.push_back(twice.front());
    std::string error;
    EXPECT_FALSE(Script::parse("ring 1\n", twice, error));
    EXPECT_EQ(error, "script command 'ring' is defined twice");

    ScriptCommands shadow = ringCommands(&rings);
    // Built-in commands share the same set of names, so a caller's row can't replace one.
    shadow.front().name = "wait-frames";  // a built-in's name
    error.clear();
    EXPECT_FALSE(Script::parse("wait-frames 1\n", shadow, error));
    EXPECT_EQ(error, "script command 'wait-frames' is defined twice");
}

TEST(ScriptTable, ARowsOwnWaitHoldsTheScript) {
    std::vector<int> rings;
    std::string error;
    auto script = Script::parse("ring 3\nring 0\nexpect-scene Other\n", ringCommands(&rings), error);
    ASSERT_TRUE(script) << error;
    Engine engine;
    engine.newScene("S");
    std::ostringstream out, err;
    Script::Status st = Script::Status::Running;
    // Each pass steps the script, then advances the engine: ring 3 logs frame 0, three frames go
    // by, and ring 0 logs frame 3. The limit of 10 ends the loop if the script never finishes.
    for (int frame = 0; frame < 10 && st == Script::Status::Running; ++frame) {
        st = script->step(engine, out, err);
        if (st == Script::Status::Running) engine.frame(1.0 / 60);
    }
    EXPECT_EQ(rings, (std::vector<int>{0, 3})) << "the second line ran three frames after the first";
    EXPECT_EQ(st, Script::Status::Failed);
    EXPECT_EQ(err.str(), "script line 3 failed: active scene is \"S\": expect-scene Other\n");
    // The failed line counts as used up, so none are left.
    EXPECT_EQ(script->linesLeft(), 0u);
}
