#include "platform/app/MainLoop.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"

#ifdef TV_WEB
#include <emscripten.h>

#include <cstdio>
#include <string>
#endif

namespace tv {

#ifdef TV_WEB
namespace {

struct Loop {
    std::string name;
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
    std::printf("%s: exit code %d\n", loop->name.c_str(), code);
    std::fflush(stdout);
    // The page reads this to tell a finished run (an automation script) from one still playing.
    EM_ASM({
        Module.tvExitCode = $0;
        if (Module.tvExited) Module.tvExited($0);
    }, code);
}

Engine* g_engine = nullptr;

}  // namespace

void installContentOnDemand(Engine& engine) {
    g_engine = &engine;
    engine.setSceneReady([](const SceneEntry& entry) {
        return EM_ASM_INT({ return Module.tvSceneReady(UTF8ToString($0)); }, entry.file.c_str()) != 0;
    });
}

int runMainLoop(std::string name, std::function<bool()> frame, std::function<int()> finish) {
    // Lives as long as the page: the browser keeps calling into it.
    auto* loop = new Loop{std::move(name), std::move(frame), std::move(finish)};
    // Frame rate 0 follows the display's refresh; simulating an infinite loop keeps the caller's
    // stack (the engine lives there) from being unwound.
    emscripten_set_main_loop_arg(webFrame, loop, 0, true);
    return 0;
}

#else

void installContentOnDemand(Engine&) {}

int runMainLoop(std::string, std::function<bool()> frame, std::function<int()> finish) {
    while (frame()) {
    }
    return finish();
}

#endif

}  // namespace tv

#ifdef TV_WEB
// The page's "stay" after a failed level download: the scene the player was in starts again, so
// its loading notice goes and its buttons work.
extern "C" EMSCRIPTEN_KEEPALIVE void tv_web_stay() {
    tv::Engine* engine = tv::g_engine;
    if (!engine) return;
    const tv::Scene* scene = engine->scene();
    if (!scene || !engine->loadScene(scene->buildIndex())) engine->loadScene(0);
}
#endif
