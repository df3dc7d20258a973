#pragma once
// Line-based automation scripts for headless runs, bots and end-to-end tests (see README).
// Every line is checked when the script is read, so a typo fails before the first frame.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace tv {

class Engine;
class Script;
struct ScriptLine;

enum class ScriptStatus { Running, Done, Failed, BadInput };

// What a command's line may do to the script that runs it.
class ScriptStep {
public:
    Engine& engine;
    std::ostream& out;

    // The line names something that does not exist (a path, a component, a handler).
    ScriptStatus bad(const std::string& why);
    // An expectation did not hold.
    ScriptStatus failed(const std::string& why);
    // The script goes on after `frames` frames, after `seconds` of game time, or once the state
    // holds (given up as failed after `seconds` of game time).
    ScriptStatus waitFrames(long frames);
    // ... until the scene asked for has replaced the current one.
    ScriptStatus waitForLoad();
    ScriptStatus waitSeconds(double seconds);
    ScriptStatus waitUntilActive(const std::string& path, bool active, double seconds);
    ScriptStatus waitForBot(double seconds);

private:
    friend class Script;
    ScriptStep(Script& script, Engine& e, const ScriptLine& line, std::ostream& o, std::ostream& err)
        : engine(e), out(o), script_(script), line_(line), err_(err) {}
    Script& script_;
    const ScriptLine& line_;
    std::ostream& err_;
};

// One command of the script language: its name, how many arguments it takes, what makes those
// arguments well formed (checked when the script is read) and what its line does.
struct ScriptCommand {
    using Words = std::vector<std::string>;  // words[0] is the command's name
    std::string name;
    int minArgs = 0, maxArgs = 0;
    // Empty when the arguments are well formed, else why not. Optional.
    std::function<std::string(const Words& words)> check;
    std::function<ScriptStatus(ScriptStep& step, const Words& words)> run;
};
// The commands beyond the script's own: input, UI, adverts, physics (the set-up gathers them).
using ScriptCommands = std::vector<ScriptCommand>;

struct ScriptLine {
    int number = 0;
    std::string text;
    std::vector<std::string> words;
    size_t command = 0;  // its row in the script's table
};

class Script {
public:
    using Status = ScriptStatus;

    // Parses and checks every line; on a fault returns nothing and sets error naming the line.
    // `commands` add to the script's own; a name given twice is a fault.
    static std::optional<Script> parse(const std::string& text, const ScriptCommands& commands, std::string& error);
    static std::optional<Script> load(const std::string& path, const ScriptCommands& commands, std::string& error);
    // The script's own commands (waits, checks, dumps, scenes, calls, the bot).
    static const ScriptCommands& builtinCommands();

    // Runs lines until one waits; call once before each frame. Failed = an expectation did not hold,
    // BadInput = a path, component or handler that does not exist. The message goes to `out`/`err`.
    Status step(Engine& engine, std::ostream& out, std::ostream& err);
    bool finished() const {
        return next_ >= lines_.size() && waitFrames_ == 0 && !waitLoad_ && waitUntil_ < 0 && cond_ == Cond::None;
    }
    const std::vector<ScriptLine>& lines() const { return lines_; }
    // Lines not yet run, counting a wait for a state that has not yet held; and the number of
    // the first of them (0 when none are left).
    size_t linesLeft() const { return lines_.size() - next_ + (cond_ != Cond::None ? 1 : 0); }
    int nextLineNumber() const {
        if (cond_ != Cond::None) return lines_[condLine_].number;
        return next_ < lines_.size() ? lines_[next_].number : 0;
    }

private:
    friend class ScriptStep;
    // A wait for a state, given up at a deadline of game time ("wait-until", "wait-bot").
    enum class Cond { None, Active, BotDone };
    bool conditionMet(Engine& engine) const;

    std::vector<ScriptLine> lines_;
    ScriptCommands commands_;
    size_t next_ = 0;
    long waitFrames_ = 0;
    bool waitLoad_ = false;  // a load-scene waits until the scene has replaced the current one
    double waitUntil_ = -1;
    Cond cond_ = Cond::None;
    std::string condPath_;
    bool condWant_ = true;
    double condDeadline_ = 0;
    size_t condLine_ = 0;
};

// Dump of one object for `dump PATH` and `--dump`: active flags, transform and the scene fields
// of its components, as one JSON line.
std::string dumpObject(Engine& engine, const std::string& path);

}  // namespace tv
