#include "platform/app/Application.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/app/QualityProbe.h"
#include "platform/app/Window.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/input/Keys.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/RenderService.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/gl/GlRenderer.h"

#ifdef TV_WEB
#include <emscripten.h>
#endif

namespace tv {

Application* Application::install(Engine& engine, std::string& error) {
    return install(engine, engine.desc().window, error);
}

Application* Application::install(Engine& engine, const WindowDesc& w, std::string& error) {
    std::unique_ptr<Window> window;
    std::unique_ptr<Renderer> renderer;
    if (!engine.desc().headless) {
        // A start at a level that draws the 3D view smaller than the screen draws it offscreen at
        // every frame, and a window without depth lets a software rasteriser copy it up by rows.
        // A later change of level still works: a window without depth takes every view offscreen.
        WindowDesc made = w;
        const auto& levels = tv::qualityLevels();
        const int level = startLevel(engine.desc(), true);
        if (level >= 0 && level < int(levels.size()) && levels[size_t(level)].renderScale < 1.f) made.depth = false;
        window = Window::create(made, error);
        if (!window) return nullptr;
        renderer = createGlRenderer(&Window::glProcAddress, window->isGles(), error);
        if (!renderer) {
            error = "renderer: " + error;
            return nullptr;
        }
        renderer->setKeepLastFrame(w.keepLastFrame);
    }
    // Headless game runs have no one to look at a frame, so they build none.
    if (!renderer) renderer = std::make_unique<NullRenderer>(false);
    auto& render = engine.addService(std::make_unique<RenderService>(std::move(renderer), false), ServiceOrder::Display);
    // Glyphs and sprites worked out by an earlier run are read back rather than made again.
    if (!engine.desc().headless && !engine.desc().dataDir.empty()) {
        Font::defaultFont().loadGlyphCache(engine.desc().dataDir + "/glyphs.cache");
        render.renderer().setCacheFolder(engine.desc().dataDir);
    }
    std::unique_ptr<Application> app(new Application(engine, render, std::move(window), w));
    return &engine.addService(std::move(app), ServiceOrder::Display);
}

int Application::startLevel(const EngineDesc& d, bool windowed) {
    int level = d.quality >= 0 ? d.quality : kDefaultQualityLevel;
    if (d.autoQuality) {
        const int stored = QualityProbe::readStored(d.dataDir, int(tv::qualityLevels().size()));
        if (stored >= 0) level = stored;
        else if (windowed) level = kDefaultQualityLevel;  // where the first frames' measurement starts
    }
    return level;
}

Application::Application(Engine& engine, RenderService& render, std::unique_ptr<Window> window, const WindowDesc& w)
    : engine_(engine), render_(render), window_(std::move(window)), windowDesc_(w), shots_(engine.desc().dataDir) {
#ifdef TV_WEB
    // The page gives the canvas its size, and full screen needs the player's own gesture (F11).
    windowDesc_.windowed = true;
    windowDesc_.keepSize = true;
#endif
    resW_ = w.width;
    resH_ = w.height;
    const EngineDesc& d = engine.desc();
    const int level = startLevel(d, window_ != nullptr);
    if (d.autoQuality && window_ && QualityProbe::readStored(d.dataDir, int(tv::qualityLevels().size())) < 0) {
        std::vector<bool> shadowed;
        for (const QualityLevel& q : tv::qualityLevels()) shadowed.push_back(q.shadowMapSize > 0);
        probe_ = std::make_unique<QualityProbe>(level, int(shadowed.size()), std::move(shadowed));
    }
    render_.setQualityLevel(level, true);
    if (!window_) render_.setDrawableSize(w.width, w.height);
    syncScreen();
    render_.setSafeInsets(w.safeInsets);
}

Application::~Application() {
    if (window_) Font::defaultFont().saveGlyphCache();
    probe_.reset();
    // GL objects go while their context is still there.
    if (window_) render_.setRenderer(nullptr);
}

void Application::quit() {
    if (!engine_.quitRequested()) engine_.quit();
}

// ---- web addresses ------------------------------------------------------------------------------

bool Application::openUrl(std::string_view url) { return urls_.open(url, headless()); }

// ---- screen ---------------------------------------------------------------------------------------

void Application::syncScreen() {
    // Headless runs have no window; the size they were started with stands for the device.
    Vec2 d = window_ ? window_->drawableSize() : render_.drawableSize();
    render_.setDrawableSize(int(d.x), int(d.y));
    if (fixedResolution_) {
        const Vec2 s = fixedScreenFor(d);
        render_.setScreenSize(int(s.x), int(s.y));
    } else {
        render_.setScreenSize(int(d.x), int(d.y));
    }
}

void Application::setResolution(int width, int height, bool fullscreen) {
    if (width <= 0 || height <= 0) {
        logWarning("screen resolution " + std::to_string(width) + "x" + std::to_string(height) + " ignored");
        return;
    }
    resW_ = width;
    resH_ = height;
    fixedResolution_ = true;
    if (window_) {
        if (fullscreen && !windowDesc_.windowed) {
            window_->setFullscreen(true);
        } else {
            window_->setFullscreen(false);
            if (!windowDesc_.keepSize) window_->setSize(width, height);
        }
    }
    syncScreen();
    const Vec2 s = screenSize();
    logInfo("screen resolution " + std::to_string(int(s.x)) + "x" + std::to_string(int(s.y)) +
            (fullscreen && !windowDesc_.windowed && window_ ? ", full screen" : ""));
}

void Application::setRenderHeight(int height) {
    if (height <= 0) {
        fixedResolution_ = false;
    } else {
        resH_ = height;
        fixedResolution_ = true;
    }
    syncScreen();
}

Vec2 Application::fixedScreenFor(Vec2 device) const {
    if (device.x <= 0 || device.y <= 0) return Vec2(float(resW_), float(resH_));
    const float w = std::round(float(resH_) * device.x / device.y);
    return Vec2(std::max(1.f, w), float(resH_));
}

Vec2 Application::screenSize() const { return render_.screenSize(); }

bool Application::fullscreen() const { return window_ && window_->fullscreen(); }

void Application::toggleFullscreen() {
    if (window_) {
        window_->toggleFullscreen();
        syncScreen();
    }
}

namespace {
// The start-up path of a scene being woken: its cameras may not have joined the render lists
// yet, so look at the objects themselves.
Camera* findMainCameraAnyState(Scene& scene) {
    if (Camera* c = Camera::main(scene)) return c;
    Camera* found = nullptr;
    scene.forEachObject([&](GameObject& o) {
        if (found || !o.compareTag("MainCamera")) return;
        for (const Transform* t = &o.transform(); t; t = t->parent())
            if (!t->gameObject().activeSelf()) return;
        if (auto* c = o.getComponent<Camera>(); c && c->enabled()) found = c;
    });
    return found;
}
}  // namespace

bool Application::setMainCameraAspect(float aspect) {
    if (Scene* s = engine_.scene())
        if (Camera* c = findMainCameraAnyState(*s)) {
            c->setAspect(aspect);
            pendingAspect_ = 0;
            return true;
        }
    pendingAspect_ = aspect;
    return false;
}

float Application::mainCameraAspect() const {
    if (Scene* s = engine_.scene())
        if (Camera* c = Camera::main(*s)) return c->aspect();
    Vec2 sz = screenSize();
    return sz.y > 0 ? sz.x / sz.y : 16.f / 9.f;
}

void Application::applyPendingAspect() {
    if (pendingAspect_ <= 0) return;
    if (Scene* s = engine_.scene())
        if (Camera* c = Camera::main(*s)) {
            c->setAspect(pendingAspect_);
            pendingAspect_ = 0;
        }
}

void Application::sceneChanged(Scene& scene) {
    // An aspect waits for a camera of the scene that asked; a new scene asks again itself.
    // The new scene is drawn once, unseen, while it loads: a software GL compiles its shader
    // variants on their first draw, and that would otherwise be the level's first frame. The
    // widgets hidden for now are painted and taken back, so showing them later allocates nothing.
    if (!window_) return;
    if (auto* rs = scene.findSystem<RenderSystem>()) render_.drawUnseen([rs] { rs->renderUnseen(); });
    Font::defaultFont().saveGlyphCache();
}

// ---- quality --------------------------------------------------------------------------------------

const std::vector<QualityLevel>& Application::qualityLevels() const { return tv::qualityLevels(); }

std::vector<std::string> Application::qualityNames() const {
    std::vector<std::string> names;
    for (const QualityLevel& q : tv::qualityLevels()) names.push_back(q.name);
    return names;
}

int Application::qualityLevel() const { return render_.qualityLevel(); }

void Application::setQualityLevel(int index, bool applyExpensiveChanges) {
    render_.setQualityLevel(index, applyExpensiveChanges);
    logInfo("quality level " + std::to_string(render_.qualityLevel()) + " \"" + render_.quality().name + "\"");
}

// ---- frames ---------------------------------------------------------------------------------------

void Application::handle(const InputEvent& in) {
    InputEvent e = in;
    switch (e.type) {
        case InputEventType::Quit: quit(); break;
        case InputEventType::WindowResized:
            syncScreen();
            e.position = screenSize();
            break;
        case InputEventType::KeyDown:
            if (e.id == Key::F12) shots_.requestNext();
            if (e.id == Key::F11) syncScreen();
            break;
        default: break;
    }
    if (sink_) sink_(e);
}

void Application::pumpEvents() {
    pumped_ = true;
    if (!window_) return;
    window_->pumpEvents([this](const InputEvent& e) { handle(e); }, screenSize());
}

void Application::beginFrame() {
    if (!pumped_) pumpEvents();
    pumped_ = false;
    applyPendingAspect();
    if (window_) render_.setVisible(!window_->minimized());
    if (probe_) frameStartMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    render_.beginDraw();
}

void Application::probeFrame() {
    // The frame is timed to the moment its pixels are done, not to when the driver took it.
    render_.renderer().finish();
    const double now = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const int before = probe_->level();
    const int next = probe_->frame(now - frameStartMs_);
    if (next != before) render_.setQualityLevel(next, true);
    if (!probe_->done()) return;
    char ms[32];
    std::snprintf(ms, sizeof ms, "%.1f", probe_->lastMedianMs());
    logInfo("quality level " + std::to_string(next) + " \"" + render_.quality().name + "\" picked from the first frames (" +
            ms + " ms a frame)");
    if (!QualityProbe::writeStored(engine_.desc().dataDir, next)) logWarning("quality level could not be kept in " + engine_.desc().dataDir);
    probe_.reset();
}

void Application::endFrame() {
    render_.endDraw();
    if (probe_) probeFrame();
    shots_.frameFinished(window_ ? &render_.renderer() : nullptr);
    if (window_) window_->swap();
}

void Application::requestScreenshot(std::string path) { shots_.request(std::move(path)); }

bool Application::readLastFrame(Image& out) {
    if (!window_) return false;
    return render_.renderer().readFrame(out);
}

bool Application::writePng(const Image& img, const std::string& path) { return Screenshots::writePng(img, path); }

bool Application::saveScreenshot(const std::string& path) {
    return Screenshots::saveLast(window_ ? &render_.renderer() : nullptr, path);
}

}  // namespace tv
