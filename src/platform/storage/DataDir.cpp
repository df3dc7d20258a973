#include "platform/storage/DataDir.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace tv {
namespace {

std::string envValue(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string homeDir() {
    std::string home = envValue("HOME");
    if (!home.empty()) return home;
    // Services and some containers run without $HOME; the password database still knows it.
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return {};
}

std::string defaultDataDir(const std::string& folder) {
    // The XDG rules say a relative $XDG_DATA_HOME is invalid and must be ignored.
    std::string base = envValue("XDG_DATA_HOME");
    if (base.empty() || base.front() != '/') {
        std::string home = homeDir();
        if (home.empty()) return {};
        base = home + "/.local/share";
    }
    if (base.back() != '/') base.push_back('/');
    return base + folder + "/";
}

}  // namespace

std::string resolveDataDir(const DataDirNames& names, const std::string& flagValue) {
    std::string dir = flagValue;
    if (dir.empty() && !names.variable.empty()) dir = envValue(names.variable.c_str());
    if (dir.empty() && !names.folder.empty()) dir = defaultDataDir(names.folder);
    if (dir.empty()) return {};
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec || !std::filesystem::is_directory(dir, ec)) return {};
    return dir;
}

}  // namespace tv
