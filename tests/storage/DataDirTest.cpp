/*
 * Drives resolveDataDir with real environment variables and real folders, comparing the returned
 * path as exact text and then checking the folder on disk. The fixture clears the variables before
 * each test, so settings of the machine cannot leak in, and gives the tests a temp folder to build
 * paths under. One test walks a table through the order of precedence: flag, the game's variable,
 * XDG_DATA_HOME, then HOME. The other covers the cases that must give an empty string.
 */
#include "StoreTestUtil.h"
#include "platform/storage/DataDir.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <optional>

namespace tv {
namespace {

// Sets or clears the variables resolveDataDir looks at, restoring them afterwards.
class DataDirEnv : public ::testing::Test {
protected:
    // saved_ runs parallel to this list by index. A variable that a test sets but that is not
    // listed here would keep its value into later tests.
    static constexpr const char* kVars[] = {"ORCHARD_DATA", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        for (const char* v : kVars) {
            const char* value = getenv(v);
            // nullopt marks a variable that was not set, as distinct from one set to an empty
            // string. The text is copied because the getenv pointer need not stay valid after
            // unsetenv.
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(v);
        }
    }
    void TearDown() override {
        for (size_t i = 0; i < std::size(kVars); ++i) {
            if (saved_[i]) setenv(kVars[i], saved_[i]->c_str(), 1);
            else unsetenv(kVars[i]);
        }
    }
    std::vector<std::optional<std::string>> saved_;
    test::TempDir tmp_;
};

// The folder and the variable are the game's: each case names them.
TEST_F(DataDirEnv, FlagThenEnvironmentThenUserDataFolder) {
    const std::string t = tmp_.path();
    const DataDirNames orchard{"Orchard", "ORCHARD_DATA"};
    struct Case {
        const char* name;
        DataDirNames names;
        // An empty env, xdg or home leaves that variable unset. Flag and environment paths are
        // expected back unchanged, while the per-user ones gain the folder name and a closing
        // slash: t + "/xdg" becomes t + "/xdg/Orchard/".
        std::string flag, env, xdg, home, expected;
    } cases[] = {
        {"flag wins", orchard, t + "/flag", t + "/env", t + "/xdg", t + "/home", t + "/flag"},
        {"environment", orchard, "", t + "/env", t + "/xdg", t + "/home", t + "/env"},
        {"xdg", orchard, "", "", t + "/xdg", t + "/home", t + "/xdg/Orchard/"},
        {"xdg with slash", orchard, "", "", t + "/xdg2/", t + "/home", t + "/xdg2/Orchard/"},
        {"relative xdg ignored", orchard, "", "", "rel/xdg", t + "/home", t + "/home/.local/share/Orchard/"},
        {"home", orchard, "", "", "", t + "/home2", t + "/home2/.local/share/Orchard/"},
        {"another game's folder", {"Quarry", "QUARRY_DATA"}, "", "", t + "/xdg3", t + "/home", t + "/xdg3/Quarry/"},
        {"another game's variable is not ours", {"Quarry", "QUARRY_DATA"}, "", t + "/env2", t + "/xdg4", t + "/home",
         t + "/xdg4/Quarry/"},
        {"no variable named", {"Quarry", ""}, "", t + "/env3", t + "/xdg5", t + "/home", t + "/xdg5/Quarry/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto set = [](const char* var, const std::string& v) {
            if (v.empty()) unsetenv(var);
            else setenv(var, v.c_str(), 1);
        };
        set("ORCHARD_DATA", c.env);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        const std::string dir = resolveDataDir(c.names, c.flag);
        EXPECT_EQ(dir, c.expected);
        // Every row expects a different path, so a folder made by an earlier row cannot satisfy
        // this check. A new row needs a path of its own too, hence the suffixes xdg2 to xdg5.
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << "folder not created";
    }
}

TEST_F(DataDirEnv, UncreatableFolderGivesEmpty) {
    const DataDirNames names{"Orchard", "ORCHARD_DATA"};
    test::writeBytes(tmp_.file("file"), "x");
    // A regular file stands where the parent folder would have to be, so creating "/sub" fails
    // whatever the user's permissions. The next case names the file itself: it exists but is no
    // folder.
    EXPECT_EQ(resolveDataDir(names, tmp_.file("file") + "/sub"), "");
    setenv("ORCHARD_DATA", tmp_.file("file").c_str(), 1);
    EXPECT_EQ(resolveDataDir(names, ""), "");
    // A game that names no folder is given none, rather than the per-user data folder itself.
    unsetenv("ORCHARD_DATA");
    // HOME is usable here, so the empty result must come from the empty folder name and not from
    // having no place to look.
    setenv("HOME", tmp_.path().c_str(), 1);
    EXPECT_EQ(resolveDataDir({"", ""}, ""), "");
}

}  // namespace
}  // namespace tv
