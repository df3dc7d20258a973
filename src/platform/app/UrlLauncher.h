#pragma once
// Opening a web address in the user's browser: http and https only, started with an argument
// vector and no shell, so nothing in the address is ever run.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tv {

class UrlLauncher {
public:
    // What starts the browser; tests put a recorder here. Gets the full argument vector.
    using Launch = std::function<bool(const std::vector<std::string>& argv)>;

    static bool isOpenable(std::string_view url);
    // Starts argv[0] with its arguments, detached: the game never waits for it.
    static bool launchDetached(const std::vector<std::string>& argv);

    void setLaunch(Launch launch) { launch_ = std::move(launch); }
    // Anything but an http or https address is refused with a log line; with no window the
    // address is only logged.
    bool open(std::string_view url, bool headless);

private:
    Launch launch_;
};

}  // namespace tv
