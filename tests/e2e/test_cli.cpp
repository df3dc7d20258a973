// The game binary as a user or a bot meets it: flags, scripts, exit codes, the store left alone.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {
// A code of -1 means the game gave no exit code: it could not be started or was ended by a signal.
struct Outcome {
    int code;
    std::string out;
};

// `env` goes before the binary: "VAR=value ..." (or "env -u VAR ...").
Outcome runGame(const std::string& args, const std::string& env = "") {
    // The shell splits this line, so paths in args must not contain spaces. Standard error is
    // merged into the output, which lets the tests find messages wherever they were printed.
    std::string cmd = env + " " + std::string(TV_GAME_BINARY) + " " + args + " 2>&1";
    Outcome r{-1, {}};
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
    // Called after the pipe has been read to its end, so the game can't be stuck writing to a full
    // pipe while this waits for it.
    int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

struct CliTest : testing::Test {
    fs::path dir;
    void SetUp() override {
        // The process id and the test name keep runs that happen at the same time out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("tv_cli_" + std::to_string(::getpid()) + "_" + testing::UnitTest::GetInstance()->current_test_info()->name());
        // A folder left behind by an aborted run with the same process id would otherwise bring
        // its old store along.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Numbers the script files, because a test may write many of them before it runs the first.
    int scripts = 0;
    std::string script(const std::string& text) {
        fs::path p = dir / ("script" + std::to_string(++scripts) + ".txt");
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before its path is handed out.
        std::ofstream(p) << text;
        return p.string();
    }
    // Only names the folder and doesn't create it. Tests rely on this to see whether the game
    // itself made one.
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
    // The script files are written while this table is built, before the first run. mentions is
    // the piece of input the message must repeat, so the user can see what was refused. Scene
    // 4294967298 is 2^32 + 2 and would become scene 2 if it were cut to 32 bits.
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
        {"--headless --frames 5 --script " + script("pad-down Turbo\n"), "Turbo"},
        {"--headless --frames 5 --script " + script("pad-axis TriggerRight full\n"), "pad-axis TriggerRight full"},
        {"--headless --frames 5 --script /no/such/script.txt", "/no/such/script.txt"},
        // Numbers beyond what they can mean are refused, never wrapped or skipped.
        {"--headless --scene 4294967298 --frames 1", "4294967298"},
        {"--headless --scene -1 --frames 1", "-1"},
        {"--headless --frames 99999999999999999999999", "--frames"},
        {"--headless --frames 5 --script " + script("wait-frames 1e300\n"), "wait-frames 1e300"},
        {"--headless --frames 5 --script " + script("wait-seconds 1e12\n"), "wait-seconds 1e12"},
        {"--headless --frames 5 --script " + script("wait-until Kit true 1e300\n"), "wait-until"},
        // A folder is no script.
        {"--headless --frames 5 --script " + dir.string(), dir.string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = runGame(c.args + " --data-dir " + data());
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.out.find(c.mentions), std::string::npos) << r.out;
        // All cases share one data folder, so a store written by any of them would also fail the
        // cases after it.
        EXPECT_FALSE(fs::exists(data())) << "nothing may be written to the store";
    }
}

TEST_F(CliTest, ScriptPathsAndExpectationsDecideTheExitCode) {
    // A path that isn't in the scene is bad input and gives 2, while an expectation that turns out
    // false gives 1. Automation can thus tell a broken script from a failed check.
    Outcome missing = runGame("--headless --frames 10 --data-dir " + data() + " --script " +
                      script("wait-frames 2\nexpect-active Nowhere/AtAll true\n"));
    EXPECT_EQ(missing.code, 2) << missing.out;
    EXPECT_NE(missing.out.find("Nowhere/AtAll"), std::string::npos);

    Outcome failing = runGame("--headless --frames 10 --data-dir " + data() + " --script " +
                      script("wait-frames 2\nexpect-scene Elsewhere\n"));
    EXPECT_EQ(failing.code, 1) << failing.out;
    EXPECT_NE(failing.out.find("expect-scene Elsewhere"), std::string::npos) << "the failing line is printed";

    // Also shows that comment lines are skipped and that a key which was never stored compares
    // equal to 0.
    Outcome passing = runGame("--headless --frames 10 --data-dir " + data() + " --script " +
                      script("# a comment\nwait-seconds 0.05\nexpect-scene Home\nexpect-key NoSuchKey 0\n"));
    EXPECT_EQ(passing.code, 0) << passing.out;
}

// A run that ends before its script did is not a pass: the checks it never reached exit 3. A
// finger number no finger could have is refused like any bad script input.
TEST_F(CliTest, FramesRunningOutBeforeTheScriptAndFingerOverflowAreNotPasses) {
    Outcome cut = runGame("--headless --frames 5 --data-dir " + data() + " --script " +
                          script("wait-frames 10\nexpect-scene Elsewhere\n"));
    EXPECT_EQ(cut.code, 3) << cut.out;
    EXPECT_NE(cut.out.find("line 2"), std::string::npos) << cut.out;

    Outcome waiting = runGame("--headless --frames 5 --data-dir " + data() + " --script " +
                              script("wait-until Nowhere true 10\n"));
    EXPECT_EQ(waiting.code, 2) << waiting.out;  // a path that does not exist is still bad input

    // Twelve frames cover the wait of 10 with room for the expectation after it.
    Outcome enough = runGame("--headless --frames 12 --data-dir " + data() + " --script " +
                             script("wait-frames 10\nexpect-scene Home\n"));
    EXPECT_EQ(enough.code, 0) << enough.out;

    // The first number is just below 2^63, so it would fit a 64-bit integer and is still no
    // finger. The others are a fraction, an infinite coordinate and a negative number.
    for (const char* line : {"touch-down 9.2233715e18 10 10", "touch-down 1.5 10 10", "touch-move 0 inf 10",
                             "finger-up -1 10 10"}) {
        SCOPED_TRACE(line);
        Outcome r = runGame("--headless --frames 5 --data-dir " + data() + " --script " +
                            script(std::string("wait-frames 1\n") + line + "\n"));
        EXPECT_EQ(r.code, 2) << r.out;
    }
}

// A data folder that is a file is named in the one message.
TEST_F(CliTest, AnUnusableDataFolderIsNamed) {
    // A plain file stands where the folder should be, so the store can't be created inside it.
    const std::string file = (dir / "a-file").string();
    std::ofstream(file) << "x";
    Outcome r = runGame("--headless --frames 1 --data-dir " + file);
    EXPECT_NE(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("cannot open the store in " + file), std::string::npos) << r.out;
}

// Players keep their progress across versions: without --data-dir the store is where it always was.
TEST_F(CliTest, TheStoreStaysInTheFolderEarlierVersionsUsed) {
    const std::string home = (dir / "home").string(), xdg = (dir / "xdg").string(), env = (dir / "env").string();
    // The cases run through the order of precedence: XDG_DATA_HOME wins over HOME, HOME is used
    // when that is unset, and the game's own variable wins over both. That variable names the
    // folder itself, so no subfolder is added below it. The -u options keep values from the
    // surrounding environment out of the run.
    struct Case {
        std::string env;
        fs::path store;
    } cases[] = {
        {"env -u TILLVERRA_DATA_DIR XDG_DATA_HOME=" + xdg + " HOME=" + home, dir / "xdg/Tillverra/store.sqlite"},
        {"env -u TILLVERRA_DATA_DIR -u XDG_DATA_HOME HOME=" + home, dir / "home/.local/share/Tillverra/store.sqlite"},
        {"TILLVERRA_DATA_DIR=" + env + " XDG_DATA_HOME=" + xdg + " HOME=" + home, dir / "env/store.sqlite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.env);
        // Clearing all three folders ensures a store found afterwards was made by this run. The
        // game also has to create the whole path itself.
        fs::remove_all(home);
        fs::remove_all(xdg);
        fs::remove_all(env);
        Outcome r = runGame("--headless --frames 2", c.env);
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_TRUE(fs::is_regular_file(c.store)) << r.out;
    }
}

// A store that cannot save says so to the automation, which reports what the store really holds.
TEST_F(CliTest, AStoreThatCannotSaveIsReportedAsSuch) {
    // sqlite3 creates the database file but not the folder it goes in.
    fs::create_directories(data());
    // A newer version's store: kept, read, not written.
    const std::string make = "sqlite3 " + (fs::path(data()) / "store.sqlite").string() +
                             " \"CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID;"
                             " PRAGMA application_id=1417038678; PRAGMA user_version=2;"
                             " INSERT INTO kv VALUES('Coins', 0, 777777);\" 2>&1";
    // Any failure of the command skips the test, since without the prepared store there is nothing
    // to check.
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "no sqlite3 command";
    // The key must still read as 777777 although saving is off, so the run passes with 0 and the
    // output carries the notice.
    Outcome r = runGame("--headless --frames 20 --data-dir " + data() + " --script " +
                        script("wait-frames 3\ndump-store\nexpect-key Coins 777777\n"));
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("# progress cannot be saved"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Coins = 777777"), std::string::npos) << r.out;
}

// A shared level link opened first starts straight in a level: the store must get the same
// first-run defaults a first start through home gives, and the level's settings screen shows them.
TEST_F(CliTest, AFirstStartStraightIntoALevelGetsTheFirstRunDefaultsOfHome) {
    // Starts the game on an empty store in the given scene, runs the extra script lines and
    // returns the dumped keys along with the full output for failure messages.
    auto storeAfterFirstStart = [&](const std::string& scene, const std::string& more) {
        // One folder per scene, so each start really is a first start.
        const std::string folder = (dir / ("data_" + scene)).string();
        // The waits in the longest script add up to 3 + 3 + 1 + 2 = 9 frames, which leaves plenty
        // of the 40 for the taps and dumps.
        Outcome r = runGame("--headless --frames 40 --scene " + scene + " --data-dir " + folder + " --script " +
                            script("wait-frames 3\n" + more + "dump-store\n"));
        EXPECT_EQ(r.code, 0) << r.out;
        std::map<std::string, std::string> kept;
        std::istringstream lines(r.out);
        // A dump line such as "Coins = 5" is split at the first " = ", and the 3 skips those three
        // characters. Lines that begin with '[' are left out even if they contain the separator.
        // An empty line never gets as far as line[0], because the search fails first.
        for (std::string line; std::getline(lines, line);)
            if (size_t eq = line.find(" = "); eq != std::string::npos && line[0] != '[')
                kept[line.substr(0, eq)] = line.substr(eq + 3);
        return std::pair(kept, r.out);
    };
    const auto [home, homeOut] = storeAfterFirstStart("Home", "");
    // Fatal, because with an empty map the comparison further down would loop over nothing and
    // pass.
    ASSERT_EQ(home.count("FirstRun"), 1u) << homeOut;
    // Goes from the start button through pause to the settings, with waits between the taps so
    // that each panel can open before the next tap needs it.
    const std::string openSettings =
        "tap Kit/Canvas/SelectionPanel/Start\nwait-frames 3\ntap Kit/Canvas/DrivePanel/Top/Pause\nwait-frames 1\n"
        "tap Kit/Canvas/PausePanel/Card/Settings\nwait-frames 2\n"
        "expect-active Kit/Canvas/SettingsPanel true\n"
        "dump Kit/Canvas/SettingsPanel/Card/Sliders/ViewDistance\n"
        "dump Kit/Canvas/SettingsPanel/Card/Toggles/AmbientSound\n";
    for (const char* level : {"Trolley1", "Rotavator1"}) {
        SCOPED_TRACE(level);
        const auto [kept, out] = storeAfterFirstStart(level, openSettings);
        // One-way on purpose: every key that home stores must be there with the same value, while
        // a level may store more.
        for (const auto& [key, value] : home) {
            auto it = kept.find(key);
            EXPECT_TRUE(it != kept.end() && it->second == value) << key << " = " << value << " after home\n" << out;
        }
        // These two look at the widgets rather than the store, so defaults that were stored but
        // not shown would be caught.
        EXPECT_NE(out.find("\"value\":430.0"), std::string::npos) << "the view distance slider\n" << out;
        EXPECT_NE(out.find("\"isOn\":true"), std::string::npos) << "the ambient sound toggle\n" << out;
    }
}

// A windowed run ends cleanly: in the sanitiser build, the leak check at exit finds nothing of ours
// (the X11 session bus library's buffers are excused by name, nothing else).
TEST_F(CliTest, AWindowedRunExitsCleanly) {
    // A window needs a display, so the test is skipped on machines without one.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    Outcome r = runGame("--windowed --frames 30 --ads off --data-dir " + data());
    EXPECT_EQ(r.code, 0) << r.out;
    // The leak report goes to standard error, which runGame has merged into the output.
    EXPECT_EQ(r.out.find("LeakSanitizer"), std::string::npos) << r.out;
}

TEST_F(CliTest, TypesPrintsTheReferenceCard) {
    // Only the exit code is checked; the output serves as the failure message.
    Outcome r = runGame("--types");
    EXPECT_EQ(r.code, 0) << r.out;
}
