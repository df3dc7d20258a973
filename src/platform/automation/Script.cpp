/*
 * Reads a text script and plays it against the engine a step at a time. Parsing checks command
 * names, argument counts and argument formats for the whole text before anything runs, and ties
 * each line to an entry in a command table. Each later call to step first works through the
 * pending waits, then runs lines until one starts a wait, reports a problem or is the last.
 * Commands act through a ScriptStep, which writes the wait state into the Script; BadInput marks a
 * line that cannot be carried out, Failed an expectation that did not hold.
 */
#include "platform/automation/Script.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <nlohmann/json.hpp>

#include "platform/automation/Autopilot.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/storage/KeyValueStore.h"

namespace tv {
namespace {

// Words are split at whitespace, and a word that opens with a quote takes in the following ones,
// joined by single spaces, up to the closing quote or the end of the line. So `dump "Main
// Menu/Play"` gives two words, and `""` gives one empty word.
std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        if (!w.empty() && w[0] == '"') {
            // Quoted argument: may hold spaces.
            std::string rest = w.substr(1);
            // A lone opening quote leaves rest empty, and back() on an empty string is undefined,
            // so emptiness is tested first.
            while (rest.empty() || rest.back() != '"') {
                std::string more;
                if (!(in >> more)) break;
                rest += " " + more;
            }
            if (!rest.empty() && rest.back() == '"') rest.pop_back();
            words.push_back(rest);
        } else {
            words.push_back(w);
        }
    }
    return words;
}

// The whole word must be a number: "12x" stops at the x and is refused, and strtod accepts "inf"
// and "nan", which isfinite turns away. An empty word needs its own test because end then points
// at the terminator. `out` is overwritten even on failure.
bool parseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && !s.empty() && std::isfinite(out);
}

// Meant for words that a check has already accepted during parsing, since it cannot report a
// failure.
double number(const std::string& s) {
    double v = 0;
    parseNumber(s, v);
    return v;
}

// In seconds or frames. The limit also fits a 32-bit long, so the cast in wait-frames cannot
// overflow.
constexpr double kLongestWait = 1e9;

bool parseBool(const std::string& s, bool& out) {
    if (s == "true") out = true;
    else if (s == "false") out = false;
    else return false;
    return true;
}

using Words = ScriptCommand::Words;

// Waits longer than a run could ever last are typos, not waits to skip or wrap.
std::string checkWait(const Words& w) {
    double num = 0;
    // The returned text completes the parse error; an empty string means the arguments are
    // accepted.
    if (!parseNumber(w[1], num) || num < 0 || num > kLongestWait) return "needs a number from 0 to 1000000000";
    return {};
}

GameObject* findObject(Engine& engine, const std::string& path) {
    Scene* scene = engine.scene();
    return scene ? scene->findPath(path) : nullptr;
}

// Words 1 to 4 are object path, component type, handler and optional argument. They are looked up
// when the line runs, because the object depends on the scene loaded by then, so a wrong name
// shows up here and not during parsing.
ScriptStatus call(ScriptStep& step, const Words& w) {
    Scene* scene = step.engine.scene();
    GameObject* o = scene ? scene->findPath(w[1]) : nullptr;
    if (!o) return step.bad("no object at path '" + w[1] + "'");
    const TypeInfo* type = step.engine.types().find(w[2]);
    if (!type) return step.bad("no component type '" + w[2] + "'");
    Component* c = o->getComponent(*type);
    if (!c) return step.bad("'" + w[1] + "' has no " + w[2]);
    const HandlerInfo* h = type->findHandler(w[3]);
    if (!h) return step.bad(w[2] + " has no handler '" + w[3] + "'");
    HandlerArg arg;
    if (h->arg != ArgKind::None) {
        // The table allows three or four arguments because only the handler tells whether a value
        // is needed; five words means the command plus four arguments.
        if (w.size() < 5) return step.bad("handler " + w[3] + " needs an argument");
        const std::string& a = w[4];
        double num = 0;
        bool b = false;
        switch (h->arg) {
            case ArgKind::Int:
                // "3" and "3.0" both pass as 3, while "3.5" is refused.
                if (!parseNumber(a, num) || num != std::floor(num)) return step.bad("needs a whole number");
                arg = int(num);
                break;
            case ArgKind::Float:
                if (!parseNumber(a, num)) return step.bad("needs a number");
                arg = float(num);
                break;
            case ArgKind::Bool:
                if (!parseBool(a, b)) return step.bad("needs true or false");
                arg = b;
                break;
            case ArgKind::String: arg = a; break;
            case ArgKind::Object: {
                GameObject* target = scene->findPath(a);
                if (!target) return step.bad("no object at path '" + a + "'");
                arg = Ref<GameObject>(target);
                break;
            }
            case ArgKind::None: break;
        }
    }
    h->invoke(*h, *c, arg);
    return ScriptStatus::Running;
}

ScriptStatus botDrive(ScriptStep& step, const Words& w) {
    Autopilot* bot = step.engine.service<Autopilot>();
    if (!bot) return step.bad("the game has no bot");
    Scene* scene = step.engine.scene();
    if (!scene) return step.bad("no scene to drive in");
    GameObject* on = nullptr;
    if (w.size() > 1) {
        on = scene->findPath(w[1]);
        // A path that finds nothing is an error; passing null on would quietly start the scene's
        // own route instead.
        if (!on) return step.bad("no object at path '" + w[1] + "'");
    }
    std::string error;
    if (!bot->start(*scene, on, error)) return step.bad(error);
    // The drive goes on while later lines run; a script that needs its end follows with wait-bot.
    return ScriptStatus::Running;
}

ScriptStatus expectKey(ScriptStep& step, const Words& w) {
    auto* store = step.engine.service<KeyValueStore>();
    // What the store really holds: a write that failed does not count as saved. A missing key
    // reads 0, as the game reads it.
    double have = 0;
    // With no store at all `have` also stays 0, so expecting 0 succeeds.
    if (store) store->storedNumber(w[1], have);
    // The tolerance absorbs rounding in stored numbers: 2.00005 passes for 2, 2.001 does not.
    if (std::fabs(have - number(w[2])) > 1e-4) {
        std::ostringstream m;
        m << "store key \"" << w[1] << "\" holds " << have;
        return step.failed(m.str());
    }
    return ScriptStatus::Running;
}

}  // namespace

// ---- the script's own commands ---------------------------------------------------------------------

const ScriptCommands& Script::builtinCommands() {
    // Each entry holds the name, the least and greatest number of arguments (the name not
    // counted), a check run while parsing, without an engine, and the action run when the line's
    // turn comes. A null check leaves just the count to be tested.
    static const ScriptCommands table{
        {"wait-frames", 1, 1,
         [](const Words& w) {
             std::string why = checkWait(w);
             // Tested only once checkWait is content, so its message is not replaced; 2.5 is
             // refused here.
             if (why.empty() && number(w[1]) != std::floor(number(w[1]))) why = "needs a whole number of frames";
             return why;
         },
         [](ScriptStep& s, const Words& w) { return s.waitFrames(long(number(w[1]))); }},
        {"wait-seconds", 1, 1, checkWait, [](ScriptStep& s, const Words& w) { return s.waitSeconds(number(w[1])); }},
        {"wait-until", 3, 3,
         [](const Words& w) -> std::string {
             double num = 0;
             bool b = false;
             if (!parseBool(w[2], b) || !parseNumber(w[3], num) || num < 0 || num > kLongestWait)
                 return "needs true or false and a number of seconds from 0 to 1000000000";
             return {};
         },
         [](ScriptStep& s, const Words& w) {
             // The object must exist when the wait begins, so a mistyped path is reported at once
             // instead of after the timeout.
             if (!findObject(s.engine, w[1])) return s.bad("no object at path '" + w[1] + "'");
             return s.waitUntilActive(w[1], w[2] == "true", number(w[3]));
         }},
        {"wait-bot", 1, 1, checkWait,
         [](ScriptStep& s, const Words& w) {
             Autopilot* bot = s.engine.service<Autopilot>();
             // A bot that has already finished is accepted, so a short route that ends before this
             // line does not count as an error.
             if (!bot || (!bot->running() && !bot->done())) return s.bad("no bot is driving");
             return s.waitForBot(number(w[1]));
         }},
        {"bot-drive", 0, 1, nullptr, botDrive},
        {"bot-stop", 0, 0, nullptr,
         [](ScriptStep& s, const Words&) {
             if (Autopilot* bot = s.engine.service<Autopilot>()) bot->stop();
             return ScriptStatus::Running;
         }},
        {"load-scene", 1, 1, nullptr,
         [](ScriptStep& s, const Words& w) {
             double num = 0;
             // A numeric word selects a scene by index, any other word by name.
             bool ok = parseNumber(w[1], num) ? s.engine.loadScene(int(num)) : s.engine.loadScene(w[1]);
             if (!ok) return s.bad("no scene '" + w[1] + "' in the scene table");
             // Either wait ends the current step. The next one counts the frame down to zero and
             // then goes on only when no load is pending.
             s.waitFrames(1);
             return s.waitForLoad();
         }},
        {"expect-scene", 1, 1, nullptr,
         [](ScriptStep& s, const Words& w) {
             if (s.engine.activeSceneName() != w[1])
                 return s.failed("active scene is \"" + s.engine.activeSceneName() + "\"");
             return ScriptStatus::Running;
         }},
        {"call", 3, 4, nullptr, call},
        {"expect-active", 2, 2,
         [](const Words& w) -> std::string {
             bool b = false;
             return parseBool(w[2], b) ? "" : "needs true or false";
         },
         [](ScriptStep& s, const Words& w) {
             GameObject* o = findObject(s.engine, w[1]);
             // A missing object is BadInput, whereas an object in the wrong state is Failed.
             if (!o) return s.bad("no object at path '" + w[1] + "'");
             const bool want = w[2] == "true";
             if (o->activeInHierarchy() != want)
                 return s.failed(w[1] + " is " + (o->activeInHierarchy() ? "active" : "inactive"));
             return ScriptStatus::Running;
         }},
        {"expect-key", 2, 2,
         [](const Words& w) -> std::string {
             double num = 0;
             return parseNumber(w[2], num) ? "" : "needs a number";
         },
         expectKey},
        {"dump", 1, 1, nullptr,
         [](ScriptStep& s, const Words& w) {
             if (!findObject(s.engine, w[1])) return s.bad("no object at path '" + w[1] + "'");
             s.out << dumpObject(s.engine, w[1]) << "\n";
             return ScriptStatus::Running;
         }},
        {"dump-store", 0, 0, nullptr,
         [](ScriptStep& s, const Words&) {
             if (auto* store = s.engine.service<KeyValueStore>()) {
                 if (store->savingFailed()) s.out << "# progress cannot be saved: " << store->savingProblem() << "\n";
                 for (auto& [k, v] : store->dump()) s.out << k << " = " << v << "\n";
             }
             return ScriptStatus::Running;
         }},
    };
    return table;
}

// ---- what a line may do ---------------------------------------------------------------------------

ScriptStatus ScriptStep::bad(const std::string& why) {
    err_ << "script line " << line_.number << ": " << why << ": " << line_.text << "\n";
    return ScriptStatus::BadInput;
}

ScriptStatus ScriptStep::failed(const std::string& why) {
    err_ << "script line " << line_.number << " failed: " << why << ": " << line_.text << "\n";
    return ScriptStatus::Failed;
}

ScriptStatus ScriptStep::waitFrames(long frames) {
    script_.waitFrames_ = frames;
    return ScriptStatus::Running;
}

ScriptStatus ScriptStep::waitForLoad() {
    script_.waitLoad_ = true;
    return ScriptStatus::Running;
}

// The deadline is in game time, and a negative waitUntil_ means no wait. With the clock at zero or
// above, waiting 0 seconds therefore still ends the current step, unlike waiting 0 frames.
ScriptStatus ScriptStep::waitSeconds(double seconds) {
    script_.waitUntil_ = engine.time().time + seconds;
    return ScriptStatus::Running;
}

ScriptStatus ScriptStep::waitUntilActive(const std::string& path, bool active, double seconds) {
    script_.condPath_ = path;
    script_.condWant_ = active;
    script_.cond_ = Script::Cond::Active;
    script_.condDeadline_ = engine.time().time + seconds;
    // step has already moved next_ past this line, so the line itself is one back: while lines_[4]
    // runs, next_ is 5. The index is kept for the timeout message.
    script_.condLine_ = script_.next_ - 1;
    // cond_ must be set before this test, since conditionMet switches on it. If the condition
    // already holds, the wait is dropped and the script goes on within the same step.
    if (script_.conditionMet(engine)) script_.cond_ = Script::Cond::None;
    return ScriptStatus::Running;
}

// Works as waitUntilActive does, but the condition is that the bot no longer runs.
ScriptStatus ScriptStep::waitForBot(double seconds) {
    script_.cond_ = Script::Cond::BotDone;
    script_.condDeadline_ = engine.time().time + seconds;
    script_.condLine_ = script_.next_ - 1;
    if (script_.conditionMet(engine)) script_.cond_ = Script::Cond::None;
    return ScriptStatus::Running;
}

// ---- reading and running ----------------------------------------------------------------------------

std::optional<Script> Script::parse(const std::string& text, const ScriptCommands& commands, std::string& error) {
    Script s;
    // Lines refer to commands by index into this combined table, so its order must not change once
    // lines have been read.
    s.commands_ = builtinCommands();
    s.commands_.insert(s.commands_.end(), commands.begin(), commands.end());
    std::map<std::string, size_t, std::less<>> byName;
    for (size_t i = 0; i < s.commands_.size(); ++i)
        if (!byName.emplace(s.commands_[i].name, i).second) {
            // Names must be unique across both lists, so a caller's command cannot replace a
            // built-in one.
            error = "script command '" + s.commands_[i].name + "' is defined twice";
            return std::nullopt;
        }
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines are counted too, so reported numbers match the text file.
        ++number;
        std::string trimmed = raw;
        if (auto hash = trimmed.find('#'); hash != std::string::npos) trimmed = trimmed.substr(0, hash);
        ScriptLine line{number, raw, split(trimmed)};
        if (line.words.empty()) continue;
        const std::string& cmd = line.words[0];
        const int args = int(line.words.size()) - 1;
        // The first bad line ends parsing with no Script, so none of the lines before it run
        // either.
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(number) + ": " + why + ": " + raw;
            return std::nullopt;
        };
        auto it = byName.find(cmd);
        if (it == byName.end()) return fail("unknown command '" + cmd + "'");
        const ScriptCommand& c = s.commands_[it->second];
        if (args < c.minArgs || args > c.maxArgs) return fail("wrong number of arguments");
        // Runs after the count test, so a check may index the arguments it requires without
        // testing the size.
        if (c.check)
            if (std::string why = c.check(line.words); !why.empty()) return fail(why);
        line.command = it->second;
        // cmd refers into line.words, so the move has to come after its last use.
        s.lines_.push_back(std::move(line));
    }
    return s;
}

std::optional<Script> Script::load(const std::string& path, const ScriptCommands& commands, std::string& error) {
    std::error_code ec;
    // On some systems a directory opens as a stream without an error and would read as an empty
    // script. The error_code overloads turn file system failures into the message below rather
    // than an exception.
    if (!std::filesystem::is_regular_file(path, ec)) {
        error = "cannot read script file " + path + (std::filesystem::exists(path, ec) ? ": not a file" : "");
        return std::nullopt;
    }
    std::ifstream f(path);
    if (!f) {
        error = "cannot read script file " + path;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return parse(ss.str(), commands, error);
}

Script::Status Script::step(Engine& engine, std::ostream& out, std::ostream& err) {
    // After wait-frames 3 the next two calls return here and the third goes on to run lines.
    if (waitFrames_ > 0) {
        if (--waitFrames_ > 0) return Status::Running;
    }
    if (waitLoad_) {
        if (engine.loadPending()) return Status::Running;
        waitLoad_ = false;
    }
    if (waitUntil_ >= 0) {
        // Frame times add up with rounding, ten steps of 0.1 in doubles coming to just under 1, so
        // the epsilon spares the script an extra frame.
        if (engine.time().time + Time::kEpsilon < waitUntil_) return Status::Running;
        waitUntil_ = -1;
    }
    if (cond_ != Cond::None) {
        // The condition is tested before the deadline, so one that comes true on the very step the
        // time runs out still succeeds.
        if (!conditionMet(engine)) {
            if (engine.time().time + Time::kEpsilon < condDeadline_) return Status::Running;
            const ScriptLine& line = lines_[condLine_];
            // The last word is taken as the number of seconds, so a command that starts a
            // condition wait should take its timeout as the final argument.
            err << "script line " << line.number << " failed: not so within " << line.words.back()
                << " s of game time: " << line.text << "\n";
            cond_ = Cond::None;
            return Status::Failed;
        }
        cond_ = Cond::None;
    }
    while (next_ < lines_.size()) {
        // next_ advances before the command runs, so after a wait the script resumes at the
        // following line instead of repeating this one.
        const ScriptLine& line = lines_[next_++];
        ScriptStep st(*this, engine, line, out, err);
        const ScriptCommand& c = commands_[line.command];
        Status result = c.run ? c.run(st, line.words) : st.bad("command failed");
        if (result != Status::Running) return result;
        // Commands that start no wait run back to back in one call, all within the same frame.
        if (waitFrames_ > 0 || waitLoad_ || waitUntil_ >= 0 || cond_ != Cond::None) return Status::Running;
    }
    return Status::Done;
}

bool Script::conditionMet(Engine& engine) const {
    switch (cond_) {
        case Cond::None: return true;
        case Cond::Active: {
            GameObject* o = findObject(engine, condPath_);
            // The path is looked up anew on each test, so objects may come and go during the wait.
            // A missing object does not meet the condition, even when inactive is wanted.
            return o && o->activeInHierarchy() == condWant_;
        }
        case Cond::BotDone: {
            Autopilot* bot = engine.service<Autopilot>();
            // With no bot installed there is nothing to wait for, so the condition counts as met.
            return !bot || !bot->running();
        }
    }
    return true;
}

namespace {
// Writes references as the path of the object, which keeps the dump from descending into other
// objects. A component is given by its owner's path, without its type.
struct PathWriter : RefWriter {
    Json object(const GameObject* o) const override { return o ? Json{{"ref", o->path()}} : Json(nullptr); }
    Json component(const Component* c) const override {
        return c ? Json{{"ref", c->gameObject().path()}} : Json(nullptr);
    }
};
}  // namespace

std::string dumpObject(Engine& engine, const std::string& path) {
    Scene* scene = engine.scene();
    GameObject* o = scene ? scene->findPath(path) : nullptr;
    if (!o) return "{}";
    PathWriter writer;
    Json j;
    j["path"] = path;
    j["activeSelf"] = o->activeSelf();
    j["activeInHierarchy"] = o->activeInHierarchy();
    Vec3 p = o->transform().position();
    Vec3 e = o->transform().eulerAngles();
    j["position"] = {p.x, p.y, p.z};
    j["rotation"] = {e.x, e.y, e.z};
    Json comps = Json::object();
    for (auto& c : o->components()) {
        // Without type information there is neither a name nor a field list to write.
        if (!c->type()) continue;
        Json fields = Json::object();
        fields["enabled"] = c->enabled();
        for (const FieldInfo& f : c->type()->fields) {
            Json v;
            f.toJson(*c, v, &writer);
            fields[f.name] = std::move(v);
        }
        comps[c->type()->name] = std::move(fields);
    }
    j["components"] = std::move(comps);
    return j.dump();
}

}  // namespace tv
