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
    explicit GameRun(const std::string& name);
    ~GameRun();
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Plays `script` from scene `scene` at a fixed frame time; adverts off unless asked for, so a
    // full-screen advert never pauses a drive.
    GameOutcome play(const std::string& scene, const std::string& script, const std::string& flags = "--ads off");

private:
    std::filesystem::path dir_;
    int scripts_ = 0;
};

}  // namespace tv::test
