/*
 * Each play writes its script to the scratch folder, runs the game through a shell and blocks
 * until it exits; plays of one GameRun share its data folder.
 */
#include "GameRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace tv::test {

GameRun::GameRun(const std::string& name) {
    dir_ = std::filesystem::temp_directory_path() / ("tv_levels_" + std::to_string(::getpid()) + "_" + name);
    // A killed run leaves its folder behind, and a reused process id could meet it again.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
}

GameRun::~GameRun() { std::filesystem::remove_all(dir_); }

GameOutcome GameRun::play(const std::string& scene, const std::string& script, const std::string& flags) {
    const std::filesystem::path path = dir_ / ("script" + std::to_string(++scripts_) + ".txt");
    // The temporary stream closes at this semicolon, so the script is on disk before the game
    // starts.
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
    // A game ended by a signal has no exit code and gives -1, as when popen fails.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace tv::test
