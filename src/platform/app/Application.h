#pragma once
// The application services gameplay calls (quit, open a web address, screen resolution, the main
// camera's aspect, quality levels) and the frame plumbing around the window: events in before a
// frame, present and screenshots after it. Headless runs get the same class with a null renderer
// and no window.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/Screenshots.h"
#include "platform/app/UrlLauncher.h"
#include "platform/core/Engine.h"
#include "platform/input/InputEvent.h"
#include "platform/render/Quality.h"
#include "platform/render/Renderer.h"

namespace tv {

class QualityProbe;
class RenderService;
class Window;

class Application : public EngineService {
public:
    // Creates the window and renderer (or the null ones headless) and adds a RenderService and the
    // Application to `engine`, in that order, as the engine's description says (its window part,
    // or `window` when given). Add it before the input service, so the events it pumps reach input
    // in the same frame. Null with `error` set when a window was asked for and none can be made.
    static Application* install(Engine& engine, std::string& error);
    static Application* install(Engine& engine, const WindowDesc& window, std::string& error);
    ~Application() override;
    // The quality level a start draws its first frames at: the one asked for, or with autoQuality
    // the one kept from an earlier start, else (windowed) the default a measurement starts from.
    static int startLevel(const EngineDesc& desc, bool windowed);

    bool headless() const { return !window_; }
    Window* window() const { return window_.get(); }
    RenderService& renderService() const { return render_; }

    // Calls every behaviour's quit hook and asks the frame loop to stop.
    void quit();

    // Opens an http or https address in the user's browser (see UrlLauncher). Anything else is
    // refused with a log line; headless only logs.
    bool openUrl(std::string_view url);
    static bool isOpenableUrl(std::string_view url) { return UrlLauncher::isOpenable(url); }
    // What starts the browser; tests put a recorder here. Gets the full argument vector.
    void setUrlLauncher(UrlLauncher::Launch launch) { urls_.setLaunch(std::move(launch)); }

    // The render resolution the game sees from now on; on a desktop also full screen when
    // `fullscreen`, unless the run is windowed. The height is kept and the width follows the
    // screen's own shape, so a picture composed for one shape is never stretched onto another
    // (1280x720 asked on a 2340x1080 phone renders 1560x720).
    void setResolution(int width, int height, bool fullscreen);
    // The render height alone, with the width from the screen's shape; 0 follows the screen.
    void setRenderHeight(int height);
    Vec2 screenSize() const;
    int screenWidth() const { return int(screenSize().x); }
    int screenHeight() const { return int(screenSize().y); }
    bool fullscreen() const;
    void toggleFullscreen();

    // The main camera's aspect (width over height); applied to the scene's main camera at once, or
    // to the first one that appears if the scene has none yet. False when it had to wait.
    bool setMainCameraAspect(float aspect);
    float mainCameraAspect() const;

    const std::vector<QualityLevel>& qualityLevels() const;
    std::vector<std::string> qualityNames() const;
    int qualityLevel() const;
    // Takes effect from the next frame drawn. Without `applyExpensiveChanges` anti-aliasing stays.
    void setQualityLevel(int index, bool applyExpensiveChanges = true);
    // Still measuring which level this machine holds 60 fps at (first windowed start).
    bool measuringQuality() const { return probe_ != nullptr; }

    // Where converted window events go (the input service).
    using EventSink = std::function<void(const InputEvent&)>;
    void setEventSink(EventSink sink) { sink_ = std::move(sink); }
    // Pumps window events now; beginFrame does it too when the loop has not.
    void pumpEvents();

    // Saves the frame being drawn, at the end of this frame (F12 does this; see Screenshots).
    void requestScreenshot(std::string path);
    // Saves the last finished frame; needs keepLastFrame once the frame was presented.
    bool saveScreenshot(const std::string& path);
    bool readLastFrame(Image& out);
    static bool writePng(const Image& image, const std::string& path);

    void beginFrame() override;
    void endFrame() override;
    void sceneChanged(Scene& scene) override;

private:
    Application(Engine& engine, RenderService& render, std::unique_ptr<Window> window, const WindowDesc& w);
    void handle(const InputEvent& e);
    void syncScreen();
    // The screen the game sees for a fixed render height on a device of this size.
    Vec2 fixedScreenFor(Vec2 device) const;
    void applyPendingAspect();

    void probeFrame();

    Engine& engine_;
    std::unique_ptr<QualityProbe> probe_;
    double frameStartMs_ = 0;
    RenderService& render_;
    std::unique_ptr<Window> window_;
    WindowDesc windowDesc_;
    EventSink sink_;
    UrlLauncher urls_;
    Screenshots shots_;
    bool pumped_ = false;
    bool fixedResolution_ = false;
    int resW_ = 1280, resH_ = 720;
    float pendingAspect_ = 0;
};

}  // namespace tv
