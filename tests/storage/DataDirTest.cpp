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
    static constexpr const char* kVars[] = {"TILLVERRA_DATA_DIR", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        for (const char* v : kVars) {
            const char* value = getenv(v);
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

TEST_F(DataDirEnv, FlagThenEnvironmentThenUserDataFolder) {
    const std::string t = tmp_.path();
    struct Case {
        const char* name;
        std::string flag, env, xdg, home, expected;
    } cases[] = {
        {"flag wins", t + "/flag", t + "/env", t + "/xdg", t + "/home", t + "/flag"},
        {"environment", "", t + "/env", t + "/xdg", t + "/home", t + "/env"},
        {"xdg", "", "", t + "/xdg", t + "/home", t + "/xdg/Tillverra/"},
        {"xdg with slash", "", "", t + "/xdg2/", t + "/home", t + "/xdg2/Tillverra/"},
        {"relative xdg ignored", "", "", "rel/xdg", t + "/home", t + "/home/.local/share/Tillverra/"},
        {"home", "", "", "", t + "/home2", t + "/home2/.local/share/Tillverra/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto set = [](const char* var, const std::string& v) {
            if (v.empty()) unsetenv(var);
            else setenv(var, v.c_str(), 1);
        };
        set("TILLVERRA_DATA_DIR", c.env);
        set("XDG_DATA_HOME", c.xdg);
        set("HOME", c.home);
        const std::string dir = resolveDataDir(c.flag);
        EXPECT_EQ(dir, c.expected);
        EXPECT_TRUE(std::filesystem::is_directory(c.expected)) << "folder not created";
    }
}

TEST_F(DataDirEnv, UncreatableFolderGivesEmpty) {
    test::writeBytes(tmp_.file("file"), "x");
    EXPECT_EQ(resolveDataDir(tmp_.file("file") + "/sub"), "");
    setenv("TILLVERRA_DATA_DIR", tmp_.file("file").c_str(), 1);
    EXPECT_EQ(resolveDataDir(""), "");
}

}  // namespace
}  // namespace tv
