#pragma once
// Runs the game binary headless with a script and collects what it printed and how it ended.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace tv::test {

struct GameOutcome {
    int code = -1;
    std::string out;
};

// A scratch folder with a fresh store for one test; removed afterwards.
class GameRun {
public:
    explicit GameRun(const std::string& name) {
        dir_ = std::filesystem::temp_directory_path() / ("tv_levels_" + std::to_string(::getpid()) + "_" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    ~GameRun() { std::filesystem::remove_all(dir_); }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Plays `script` from scene `scene` at a fixed frame time; adverts off unless asked for, so a
    // full-screen advert never pauses a drive.
    GameOutcome play(const std::string& scene, const std::string& script, const std::string& flags = "--ads off") {
        const std::filesystem::path path = dir_ / ("script" + std::to_string(++scripts_) + ".txt");
        std::ofstream(path) << script;
        const std::string cmd = std::string(TV_GAME_BINARY) + " --headless --dt 0.05 --scene " + scene +
                                " --data-dir " + (dir_ / "data").string() + " --script " + path.string() + " " +
                                flags + " 2>&1";
        GameOutcome r;
        FILE* p = popen(cmd.c_str(), "r");
        if (!p) return r;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
        const int status = pclose(p);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return r;
    }

private:
    std::filesystem::path dir_;
    int scripts_ = 0;
};

}  // namespace tv::test
