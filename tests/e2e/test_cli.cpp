// The game binary as a user or a bot meets it: flags, scripts, exit codes, the store left alone.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
struct Outcome {
    int code;
    std::string out;
};

Outcome runGame(const std::string& args) {
    std::string cmd = std::string(TV_GAME_BINARY) + " " + args + " 2>&1";
    Outcome r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

struct CliTest : testing::Test {
    fs::path dir;
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("tv_cli_" + std::to_string(::getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    int scripts = 0;
    std::string script(const std::string& text) {
        fs::path p = dir / ("script" + std::to_string(++scripts) + ".txt");
        std::ofstream(p) << text;
        return p.string();
    }
    std::string data() const { return (dir / "data").string(); }
};
}  // namespace

TEST_F(CliTest, HomeSceneRunsHeadlessAndContentValidates) {
    Outcome r = runGame("--headless --scene 0 --frames 120 --data-dir " + data());
    EXPECT_EQ(r.code, 0) << r.out;
    Outcome v = runGame("--validate");
    EXPECT_EQ(v.code, 0) << v.out;
    EXPECT_NE(v.out.find("content is valid"), std::string::npos) << v.out;
}

TEST_F(CliTest, BadInputGetsOneMessageExitTwoAndNoStore) {
    struct Case {
        std::string args, mentions;
    } cases[] = {
        {"--headless --frobnicate", "--frobnicate"},
        {"--headless --frames many", "--frames"},
        {"--headless --scene NoSuchScene --frames 1", "NoSuchScene"},
        {"--headless --scene 99 --frames 1", "99"},
        {"--headless --ads sometimes", "--ads"},
        {"--headless --size 800", "--size"},
        {"--headless --size 10x10", "--size"},
        {"--headless --size 800x600x2", "--size"},
        {"--headless --safe-area 1,2,3", "--safe-area"},
        {"--headless --safe-area 0,0,-5,0", "--safe-area"},
        {"--headless --quality 6", "--quality"},
        {"--headless --quality high", "--quality"},
        {"--headless --frames 5 --script " + script("wait-frames 1\nfly-to moon\n"), "fly-to"},
        {"--headless --frames 5 --script " + script("wait-frames x\n"), "wait-frames x"},
        {"--headless --frames 5 --script /no/such/script.txt", "/no/such/script.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = runGame(c.args + " --data-dir " + data());
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
        EXPECT_FALSE(fs::exists(data())) << "nothing may be written to the store";
    }
}

TEST_F(CliTest, ScriptPathsAndExpectationsDecideTheExitCode) {
    Outcome missing = runGame("--headless --frames 10 --data-dir " + data() + " --script " +
                      script("wait-frames 2\nexpect-active Nowhere/AtAll true\n"));
    EXPECT_EQ(missing.code, 2) << missing.out;
    EXPECT_NE(missing.out.find("Nowhere/AtAll"), std::string::npos);

    Outcome failing = runGame("--headless --frames 10 --data-dir " + data() + " --script " +
                      script("wait-frames 2\nexpect-scene Elsewhere\n"));
    EXPECT_EQ(failing.code, 1) << failing.out;
    EXPECT_NE(failing.out.find("expect-scene Elsewhere"), std::string::npos) << "the failing line is printed";

    Outcome passing = runGame("--headless --frames 10 --data-dir " + data() + " --script " +
                      script("# a comment\nwait-seconds 0.05\nexpect-scene Home\nexpect-key NoSuchKey 0\n"));
    EXPECT_EQ(passing.code, 0) << passing.out;
}

TEST_F(CliTest, TypesPrintsTheReferenceCard) {
    Outcome r = runGame("--types");
    EXPECT_EQ(r.code, 0) << r.out;
}
