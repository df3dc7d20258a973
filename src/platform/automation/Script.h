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

// What a script needs from modules the core does not know (input, UI, adverts).
struct ScriptHooks {
    // Sets a named axis; false when there is no such axis.
    std::function<bool(const std::string& axis, float value)> setAxis;
    // Presses or releases a key by name ("H", "Space", "Left"); false for an unknown key name.
    std::function<bool(const std::string& key, bool down)> key;
    // Further commands ("press", "release", "tap", "close-ad", ...): returns false with `error` set
    // when the command fails. `known` lists their names and argument counts for parse time.
    std::function<bool(Engine&, const std::vector<std::string>& words, std::string& error)> extra;
    struct Extra {
        std::string name;
        int minArgs, maxArgs;
    };
    std::vector<Extra> extraCommands;
};

struct ScriptLine {
    int number = 0;
    std::string text;
    std::vector<std::string> words;
};

class Script {
public:
    enum class Status { Running, Done, Failed, BadInput };

    // Parses and checks every line; on a fault returns nothing and sets error naming the line.
    static std::optional<Script> parse(const std::string& text, const ScriptHooks& hooks, std::string& error);
    static std::optional<Script> load(const std::string& path, const ScriptHooks& hooks, std::string& error);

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
    // A wait for a state, given up at a deadline of game time ("wait-until", "wait-bot").
    enum class Cond { None, Active, BotDone };
    bool conditionMet(Engine& engine) const;

    Status run(const ScriptLine& line, Engine& engine, std::ostream& out, std::ostream& err);
    std::vector<ScriptLine> lines_;
    ScriptHooks hooks_;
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
