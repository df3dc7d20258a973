#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/core/EngineDesc.h"
#include "platform/core/Math.h"
#include "platform/input/InputEvent.h"

namespace tv {

// An SDL window with a GL context current on the calling thread. Works on a desktop, under a
// virtual X server and with SDL's "offscreen" video driver (EGL). One at a time.
class Window {
public:
    using EventSink = std::function<void(const InputEvent&)>;

    // Null with `error` set when no window or no GL 3.3 / ES 3.0 context can be made.
    static std::unique_ptr<Window> create(const WindowDesc& desc, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Hands every pending event to `sink` in screen pixels (origin bottom-left) for a screen of
    // `screenSize`. F11 and Alt+Enter toggle full screen here and are passed on too.
    // WindowResized carries the new framebuffer size in `position`.
    void pumpEvents(const EventSink& sink, Vec2 screenSize);
    void swap();

    Vec2 drawableSize() const;  // framebuffer pixels
    Vec2 windowSize() const;    // window points
    void setSize(int width, int height);
    bool fullscreen() const;
    // Minimised (iconified): whatever is drawn now reaches no one.
    bool minimized() const;
    void setFullscreen(bool on);
    void toggleFullscreen() { setFullscreen(!fullscreen()); }

    bool isGles() const;
    int depthBits() const;  // of the window's framebuffer, as made
    const char* videoDriver() const;
    std::string glDescription() const;  // version and renderer strings
    // Entry points of the current context by name.
    static void* glProcAddress(const char* name);

private:
    Window();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace tv
