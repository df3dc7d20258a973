#include "platform/app/MainLoop.h"

#ifdef TV_WEB
#include <emscripten.h>

#include <cstdio>
#endif

namespace tv {

#ifdef TV_WEB
namespace {

struct Loop {
    std::function<bool()> frame;
    std::function<int()> finish;
};

void webFrame(void* arg) {
    auto* loop = static_cast<Loop*>(arg);
    const bool more = loop->frame();
    EM_ASM({ Module.tvOnFrame(); });
    if (more) return;
    emscripten_cancel_main_loop();
    const int code = loop->finish();
    std::printf("tillverra: exit code %d\n", code);
    std::fflush(stdout);
    // The page reads this to tell a finished run (an automation script) from one still playing.
    EM_ASM({
        Module.tvExitCode = $0;
        if (Module.tvExited) Module.tvExited($0);
    }, code);
}

}  // namespace

int runMainLoop(std::function<bool()> frame, std::function<int()> finish) {
    // Lives as long as the page: the browser keeps calling into it.
    auto* loop = new Loop{std::move(frame), std::move(finish)};
    // Frame rate 0 follows the display's refresh; simulating an infinite loop keeps the caller's
    // stack (the engine lives there) from being unwound.
    emscripten_set_main_loop_arg(webFrame, loop, 0, true);
    return 0;
}

#else

int runMainLoop(std::function<bool()> frame, std::function<int()> finish) {
    while (frame()) {
    }
    return finish();
}

#endif

}  // namespace tv
