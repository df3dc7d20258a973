/*
 * Checks a web address and hands it to the user's browser. open calls isOpenable first, and with a
 * headless run stops after a log line. Otherwise a launcher set through setLaunch takes
 * precedence; without one, a web build opens a tab and a native build runs xdg-open through
 * launchDetached.
 */
#include "platform/app/UrlLauncher.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/core/Log.h"

#ifdef TV_WEB
#include <emscripten.h>
#endif

namespace tv {

bool UrlLauncher::isOpenable(std::string_view url) {
    if (url.size() > 2048) return false;
    size_t colon = url.find("://");
    if (colon == std::string_view::npos) return false;
    std::string scheme;
    for (char c : url.substr(0, colon)) scheme += char(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return false;
    if (colon + 3 >= url.size() || url[colon + 3] == '/') return false;  // no host
    for (char c : url) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7F) return false;  // spaces and control characters
    }
    return true;
}

bool UrlLauncher::launchDetached(const std::vector<std::string>& args) {
    if (args.empty()) return false;
    std::vector<char*> argv;
    // The pointers borrow the strings of args, which stay alive through both forks; execvp needs
    // the null that follows.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Twice forked, so the browser is nobody's zombie and the game never waits for it.
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        pid_t grandchild = fork();
        if (grandchild == 0) {
            // A session of its own keeps terminal signals meant for the game, such as Ctrl+C, away
            // from the browser.
            setsid();
            int devnull = ::open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, 0);
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            execvp(argv[0], argv.data());
            // _exit skips the exit handlers and buffered output copied from the game by fork.
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    // A signal may interrupt the wait; without the retry the child would stay unreaped and the
    // untouched status 0 would read as success.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool UrlLauncher::open(std::string_view url, bool headless) {
    if (!isOpenable(url)) {
        logWarning("refused to open '" + std::string(url) + "': only http and https addresses are opened");
        return false;
    }
    if (headless) {
        logInfo("open URL (headless, not opened): " + std::string(url));
        return true;
    }
#ifdef TV_WEB
    // A new tab; the game's own tab keeps running. The address was checked above.
    if (!launch_) {
        std::string text(url);
        const bool opened = EM_ASM_INT({ return window.open(UTF8ToString($0), "_blank", "noopener") ? 1 : 0; }, text.c_str());
        if (!opened) logWarning("the browser did not open a tab for " + text);
        return opened;
    }
#endif
    std::vector<std::string> argv = {"xdg-open", std::string(url)};
    bool ok = launch_ ? launch_(argv) : launchDetached(argv);
    if (!ok) logWarning("could not start xdg-open for " + std::string(url));
    return ok;
}

}  // namespace tv
