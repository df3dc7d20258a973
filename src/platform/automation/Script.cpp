#include "platform/automation/Script.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>

#include "platform/automation/Autopilot.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/storage/KeyValueStore.h"

namespace tv {
namespace {

struct Shape {
    int minArgs, maxArgs;
};
const std::map<std::string, Shape>& builtins() {
    static const std::map<std::string, Shape> m{
        {"wait-frames", {1, 1}},  {"wait-seconds", {1, 1}}, {"call", {3, 4}},      {"axis", {2, 2}},
        {"key-down", {1, 1}},     {"key-up", {1, 1}},       {"expect-active", {2, 2}}, {"expect-key", {2, 2}},
        {"expect-scene", {1, 1}}, {"dump", {1, 1}},         {"dump-store", {0, 0}}, {"load-scene", {1, 1}},
        {"wait-until", {3, 3}},   {"bot-drive", {0, 1}},    {"bot-stop", {0, 0}},   {"wait-bot", {1, 1}},
    };
    return m;
}

std::vector<std::string> split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w) {
        if (!w.empty() && w[0] == '"') {
            // Quoted argument: may hold spaces.
            std::string rest = w.substr(1);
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

bool parseNumber(const std::string& s, double& out) {
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end && *end == '\0' && !s.empty() && std::isfinite(out);
}

constexpr double kLongestWait = 1e9;

bool parseBool(const std::string& s, bool& out) {
    if (s == "true") out = true;
    else if (s == "false") out = false;
    else return false;
    return true;
}

}  // namespace

std::optional<Script> Script::parse(const std::string& text, const ScriptHooks& hooks, std::string& error) {
    Script s;
    s.hooks_ = hooks;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        std::string trimmed = raw;
        if (auto hash = trimmed.find('#'); hash != std::string::npos) trimmed = trimmed.substr(0, hash);
        ScriptLine line{number, raw, split(trimmed)};
        if (line.words.empty()) continue;
        const std::string& cmd = line.words[0];
        int args = int(line.words.size()) - 1;
        Shape shape{-1, -1};
        if (auto it = builtins().find(cmd); it != builtins().end()) shape = it->second;
        for (auto& e : hooks.extraCommands)
            if (e.name == cmd) shape = {e.minArgs, e.maxArgs};
        auto fail = [&](const std::string& why) {
            error = "script line " + std::to_string(number) + ": " + why + ": " + raw;
            return std::nullopt;
        };
        if (shape.minArgs < 0) return fail("unknown command '" + cmd + "'");
        if (args < shape.minArgs || args > shape.maxArgs) return fail("wrong number of arguments");
        double num = 0;
        bool b = false;
        // Waits longer than a run could ever last are typos, not waits to skip or wrap.
        if ((cmd == "wait-frames" || cmd == "wait-seconds" || cmd == "wait-bot") &&
            (!parseNumber(line.words[1], num) || num < 0 || num > kLongestWait))
            return fail("needs a number from 0 to 1000000000");
        if (cmd == "wait-until" &&
            (!parseBool(line.words[2], b) || !parseNumber(line.words[3], num) || num < 0 || num > kLongestWait))
            return fail("needs true or false and a number of seconds from 0 to 1000000000");
        if (cmd == "wait-frames" && num != std::floor(num)) return fail("needs a whole number of frames");
        if ((cmd == "axis" || cmd == "expect-key") && !parseNumber(line.words[2], num)) return fail("needs a number");
        if (cmd == "expect-active" && !parseBool(line.words[2], b)) return fail("needs true or false");
        s.lines_.push_back(std::move(line));
    }
    return s;
}

std::optional<Script> Script::load(const std::string& path, const ScriptHooks& hooks, std::string& error) {
    std::error_code ec;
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
    return parse(ss.str(), hooks, error);
}

Script::Status Script::step(Engine& engine, std::ostream& out, std::ostream& err) {
    if (waitFrames_ > 0) {
        if (--waitFrames_ > 0) return Status::Running;
    }
    if (waitLoad_) {
        if (engine.loadPending()) return Status::Running;
        waitLoad_ = false;
    }
    if (waitUntil_ >= 0) {
        if (engine.time().time + Time::kEpsilon < waitUntil_) return Status::Running;
        waitUntil_ = -1;
    }
    if (cond_ != Cond::None) {
        if (!conditionMet(engine)) {
            if (engine.time().time + Time::kEpsilon < condDeadline_) return Status::Running;
            const ScriptLine& line = lines_[condLine_];
            err << "script line " << line.number << " failed: not so within " << line.words.back()
                << " s of game time: " << line.text << "\n";
            cond_ = Cond::None;
            return Status::Failed;
        }
        cond_ = Cond::None;
    }
    while (next_ < lines_.size()) {
        const ScriptLine& line = lines_[next_++];
        Status st = run(line, engine, out, err);
        if (st != Status::Running) return st;
        if (waitFrames_ > 0 || waitLoad_ || waitUntil_ >= 0 || cond_ != Cond::None) return Status::Running;
    }
    return Status::Done;
}

Script::Status Script::run(const ScriptLine& line, Engine& engine, std::ostream& out, std::ostream& err) {
    const auto& w = line.words;
    const std::string& cmd = w[0];
    auto bad = [&](const std::string& why) {
        err << "script line " << line.number << ": " << why << ": " << line.text << "\n";
        return Status::BadInput;
    };
    auto failed = [&](const std::string& why) {
        err << "script line " << line.number << " failed: " << why << ": " << line.text << "\n";
        return Status::Failed;
    };
    Scene* scene = engine.scene();
    double num = 0;
    if (cmd == "wait-frames") {
        parseNumber(w[1], num);
        waitFrames_ = long(num);
        return Status::Running;
    }
    if (cmd == "wait-seconds") {
        parseNumber(w[1], num);
        waitUntil_ = engine.time().time + num;
        return Status::Running;
    }
    if (cmd == "wait-until" || cmd == "wait-bot") {
        if (cmd == "wait-until") {
            if (!scene || !scene->findPath(w[1])) return bad("no object at path '" + w[1] + "'");
            cond_ = Cond::Active;
            condPath_ = w[1];
            condWant_ = w[2] == "true";
        } else {
            Autopilot* bot = engine.service<Autopilot>();
            if (!bot || (!bot->running() && !bot->done())) return bad("no bot is driving");
            cond_ = Cond::BotDone;
        }
        parseNumber(w.back(), num);
        condDeadline_ = engine.time().time + num;
        condLine_ = next_ - 1;
        if (conditionMet(engine)) cond_ = Cond::None;
        return Status::Running;
    }
    if (cmd == "bot-drive") {
        Autopilot* bot = engine.service<Autopilot>();
        if (!bot) return bad("the game has no bot");
        if (!scene) return bad("no scene to drive in");
        GameObject* on = nullptr;
        if (w.size() > 1) {
            on = scene->findPath(w[1]);
            if (!on) return bad("no object at path '" + w[1] + "'");
        }
        std::string error;
        if (!bot->start(*scene, on, error)) return bad(error);
        return Status::Running;
    }
    if (cmd == "bot-stop") {
        if (Autopilot* bot = engine.service<Autopilot>()) bot->stop();
        return Status::Running;
    }
    if (cmd == "load-scene") {
        bool ok = parseNumber(w[1], num) ? engine.loadScene(int(num)) : engine.loadScene(w[1]);
        if (!ok) return bad("no scene '" + w[1] + "' in the scene table");
        waitFrames_ = 1;
        waitLoad_ = true;
        return Status::Running;
    }
    if (cmd == "expect-scene") {
        if (engine.activeSceneName() != w[1]) return failed("active scene is \"" + engine.activeSceneName() + "\"");
        return Status::Running;
    }
    if (cmd == "call") {
        GameObject* o = scene ? scene->findPath(w[1]) : nullptr;
        if (!o) return bad("no object at path '" + w[1] + "'");
        const TypeInfo* type = engine.types().find(w[2]);
        if (!type) return bad("no component type '" + w[2] + "'");
        Component* c = o->getComponent(*type);
        if (!c) return bad("'" + w[1] + "' has no " + w[2]);
        const HandlerInfo* h = type->findHandler(w[3]);
        if (!h) return bad(w[2] + " has no handler '" + w[3] + "'");
        HandlerArg arg;
        if (h->arg != ArgKind::None) {
            if (w.size() < 5) return bad("handler " + w[3] + " needs an argument");
            const std::string& a = w[4];
            bool b = false;
            switch (h->arg) {
                case ArgKind::Int:
                    if (!parseNumber(a, num) || num != std::floor(num)) return bad("needs a whole number");
                    arg = int(num);
                    break;
                case ArgKind::Float:
                    if (!parseNumber(a, num)) return bad("needs a number");
                    arg = float(num);
                    break;
                case ArgKind::Bool:
                    if (!parseBool(a, b)) return bad("needs true or false");
                    arg = b;
                    break;
                case ArgKind::String: arg = a; break;
                case ArgKind::Object: {
                    GameObject* target = scene->findPath(a);
                    if (!target) return bad("no object at path '" + a + "'");
                    arg = target;
                    break;
                }
                case ArgKind::None: break;
            }
        }
        h->invoke(*h, *c, arg);
        return Status::Running;
    }
    if (cmd == "axis") {
        parseNumber(w[2], num);
        if (!hooks_.setAxis || !hooks_.setAxis(w[1], float(num))) return bad("no axis named '" + w[1] + "'");
        return Status::Running;
    }
    if (cmd == "key-down" || cmd == "key-up") {
        if (!hooks_.key || !hooks_.key(w[1], cmd == "key-down")) return bad("no key named '" + w[1] + "'");
        return Status::Running;
    }
    if (cmd == "expect-active") {
        GameObject* o = scene ? scene->findPath(w[1]) : nullptr;
        if (!o) return bad("no object at path '" + w[1] + "'");
        bool want = w[2] == "true";
        if (o->activeInHierarchy() != want)
            return failed(w[1] + " is " + (o->activeInHierarchy() ? "active" : "inactive"));
        return Status::Running;
    }
    if (cmd == "expect-key") {
        auto* store = engine.service<KeyValueStore>();
        parseNumber(w[2], num);
        // What the store really holds: a write that failed does not count as saved. A missing
        // key reads 0, as the game reads it.
        double have = 0;
        if (store) store->storedNumber(w[1], have);
        if (std::fabs(have - num) > 1e-4) {
            std::ostringstream m;
            m << "store key \"" << w[1] << "\" holds " << have;
            return failed(m.str());
        }
        return Status::Running;
    }
    if (cmd == "dump") {
        if (!scene || !scene->findPath(w[1])) return bad("no object at path '" + w[1] + "'");
        out << dumpObject(engine, w[1]) << "\n";
        return Status::Running;
    }
    if (cmd == "dump-store") {
        if (auto* store = engine.service<KeyValueStore>()) {
            if (store->savingFailed()) out << "# progress cannot be saved: " << store->savingProblem() << "\n";
            for (auto& [k, v] : store->dump()) out << k << " = " << v << "\n";
        }
        return Status::Running;
    }
    // A module's command.
    std::string error;
    if (!hooks_.extra || !hooks_.extra(engine, w, error)) return bad(error.empty() ? "command failed" : error);
    return Status::Running;
}

bool Script::conditionMet(Engine& engine) const {
    switch (cond_) {
        case Cond::None: return true;
        case Cond::Active: {
            Scene* scene = engine.scene();
            GameObject* o = scene ? scene->findPath(condPath_) : nullptr;
            return o && o->activeInHierarchy() == condWant_;
        }
        case Cond::BotDone: {
            Autopilot* bot = engine.service<Autopilot>();
            return !bot || !bot->running();
        }
    }
    return true;
}

namespace {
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
