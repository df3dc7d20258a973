/*
 * Wraps SDL to give the program one window with an OpenGL context, and turns SDL events into
 * InputEvents. create brings up video, then the window and its context, then the optional
 * controllers and accelerometer, and keeps the handles in Impl, whose destructor releases them.
 * From then on pumpEvents drains the event queue, maps positions to screen pixels and passes the
 * translated events to a sink, while swap shows the drawn frame. The other methods ask SDL
 * directly or read the flags kept in Impl.
 */
#include "platform/app/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"

namespace tv {

// Owns the SDL handles. Each one is null or false until its step in create succeeds, so a window
// that was only partly set up can be destroyed as well.
struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool es = false;
    bool fullscreen = false;
    bool controllerSystem = false, sensorSystem = false;
    std::vector<SDL_GameController*> pads;
    SDL_Sensor* accel = nullptr;

    // Order matters: devices are closed before their subsystems quit, and the context is deleted
    // before the window it was made for.
    ~Impl() {
        for (SDL_GameController* p : pads) SDL_GameControllerClose(p);
        if (accel) SDL_SensorClose(accel);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        if (sensorSystem) SDL_QuitSubSystem(SDL_INIT_SENSOR);
        if (controllerSystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        // The video subsystem stays up until the process ends: quitting it unloads the GL driver,
        // and Mesa's drivers do not unload cleanly (what they keep becomes untraceable).
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() = default;

namespace {

// Makes a window and context of one kind, GL ES 3.0 or GL 3.3 core. On failure both handles are
// null again and why holds SDL's message, so the caller can try the other kind with the same
// variables.
bool tryContext(Window* self, SDL_Window*& win, SDL_GLContext& ctx, const WindowDesc& d, bool es, std::string& why) {
    // SDL keeps these attributes globally and reads them when the window and context are made; the
    // reset removes what an earlier attempt left behind.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, d.depth ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (d.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (d.hidden) flags |= SDL_WINDOW_HIDDEN;
    win = SDL_CreateWindow(d.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, d.width, d.height, flags);
    if (!win) {
        why = SDL_GetError();
        return false;
    }
    ctx = SDL_GL_CreateContext(win);
    if (!ctx) {
        // The message is copied before the window is destroyed, as later SDL calls may replace it.
        why = SDL_GetError();
        SDL_DestroyWindow(win);
        win = nullptr;
        return false;
    }
    (void)self;
    return true;
}

// A Sint16 reaches from -32768 to 32767, so each side has its own divisor: both ends map to
// exactly -1 and 1, and 0 stays 0.
float axisValue(Sint16 v) { return v >= 0 ? float(v) / 32767.f : float(v) / 32768.f; }

}  // namespace

std::unique_ptr<Window> Window::create(const WindowDesc& desc, std::string& error) {
    // The input service makes the mouse a finger when asked; SDL must not do it as well.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A full-screen window stays up when the focus moves to another window, for example on a
    // second monitor.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("video: ") + SDL_GetError();
        return nullptr;
    }
    // SDL unloads the GL library with its last window; Mesa's driver does not unload cleanly, so
    // hold one reference for the life of the process.
    static bool pinned = false;
    // This has to follow the video start-up, which SDL needs to load the library. The flag is set
    // only on success, so a later create tries again after a failure and adds no further reference
    // otherwise.
    if (!pinned && SDL_GL_LoadLibrary(nullptr) == 0) pinned = true;
    std::unique_ptr<Window> w(new Window());
    Impl& m = *w->impl_;
    const char* env = std::getenv("TV_GL");
    // This chooses only which kind is tried first; the other one still follows if that fails.
    bool esFirst = desc.gles || (env && std::strcmp(env, "es") == 0);
#ifdef TV_WEB
    esFirst = true;  // a browser has only WebGL2, which is GL ES 3.0
#endif
    std::string why1, why2;
    // The handles are written straight into Impl, so they are owned from the moment they exist and
    // any early return releases them with w.
    if (tryContext(w.get(), m.window, m.context, desc, esFirst, why1)) {
        m.es = esFirst;
    } else if (tryContext(w.get(), m.window, m.context, desc, !esFirst, why2)) {
        m.es = !esFirst;
    } else {
        error = "no GL 3.3 core or GL ES 3.0 context: " + why1 + "; " + why2;
        return nullptr;
    }
    m.fullscreen = desc.fullscreen;
    // The swap interval belongs to the current context, so it can be set only after one has been
    // made.
    SDL_GL_SetSwapInterval(desc.vsync ? 1 : 0);

    // Controllers and the accelerometer are optional; a desktop without them plays on.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) {
        m.controllerSystem = true;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i))
                if (SDL_GameController* p = SDL_GameControllerOpen(i)) m.pads.push_back(p);
    }
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        m.sensorSystem = true;
        // Only the first accelerometer is opened. If that fails, accel stays null and pumpEvents
        // ignores sensor events.
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                m.accel = SDL_SensorOpen(i);
                break;
            }
    }
    logInfo(std::string("window: ") + SDL_GetCurrentVideoDriver() + ", " + w->glDescription());
    return w;
}

void* Window::glProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

bool Window::isGles() const { return impl_->es; }

const char* Window::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "none";
}

std::string Window::glDescription() const {
    using GetString = const unsigned char* (*)(unsigned);
    // Looked up at run time, so this code needs neither GL headers nor a linked GL library. The
    // context must be current for the strings to be there.
    auto gs = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!gs) return "?";
    const unsigned kVersion = 0x1F02, kRenderer = 0x1F01;
    auto text = [&](unsigned e) {
        const unsigned char* s = gs(e);
        // glGetString may return null, from which a std::string must not be built.
        return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
    };
    return text(kVersion) + " on " + text(kRenderer);
}

// On a high-DPI display this can exceed windowSize: a window of 800 by 600 points may have 1600 by
// 1200 pixels.
Vec2 Window::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return {float(w), float(h)};
}

Vec2 Window::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return {float(w), float(h)};
}

void Window::setSize(int width, int height) {
    // A full-screen window takes its size from the desktop, so the window leaves full screen
    // before the new size is set.
    if (impl_->fullscreen) setFullscreen(false);
    SDL_SetWindowSize(impl_->window, width, height);
}

bool Window::minimized() const { return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_MINIMIZED) != 0; }

bool Window::fullscreen() const { return impl_->fullscreen; }

void Window::setFullscreen(bool on) {
    if (on == impl_->fullscreen) return;
    // The flag changes only when SDL accepts the switch, so a failed one can be asked for again
    // instead of being taken as done.
    if (SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0) impl_->fullscreen = on;
    else logWarning(std::string("window: full screen switch failed: ") + SDL_GetError());
}

// Asks for what the context really got, which may differ from the 24 or 0 bits requested; -1 means
// that SDL could not tell.
int Window::depthBits() const {
    int bits = 0;
    if (SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &bits) != 0) return -1;
    return bits;
}

void Window::swap() { SDL_GL_SwapWindow(impl_->window); }

void Window::pumpEvents(const EventSink& sink, Vec2 screen) {
    Impl& m = *impl_;
    Vec2 win = windowSize();
    // Keeps the divisions below from dividing by zero when the window reports no size.
    win = glm::max(win, Vec2(1));
    // Window points to screen pixels, flipped so y grows upwards.
    auto toScreen = [&](float x, float y) { return Vec2(x / win.x * screen.x, (win.y - y) / win.y * screen.y); };
    // A movement has no origin, so y only changes sign: 10 points down on that same window is -20
    // pixels.
    auto toScreenDelta = [&](float dx, float dy) { return Vec2(dx / win.x * screen.x, -dy / win.y * screen.y); };
    auto emit = [&](InputEvent e) {
        // Without a sink the queue is still drained, and full-screen keys and controller changes
        // still take effect.
        if (sink) sink(e);
    };

    SDL_Event ev;
    while (SDL_PollEvent(&ev)) {
        InputEvent e{};
        switch (ev.type) {
            case SDL_QUIT:
                e.type = InputEventType::Quit;
                emit(e);
                break;
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    e.type = InputEventType::WindowResized;
                    e.position = drawableSize();
                    emit(e);
                } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST || ev.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                           ev.window.event == SDL_WINDOWEVENT_HIDDEN) {
                    e.type = InputEventType::FocusLost;
                    emit(e);
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                e.type = InputEventType::FocusLost;
                emit(e);
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                e.type = ev.type == SDL_FINGERDOWN   ? InputEventType::FingerDown
                         : ev.type == SDL_FINGERUP   ? InputEventType::FingerUp
                                                     : InputEventType::FingerMove;
                e.id = int64_t(ev.tfinger.fingerId);
                // SDL gives finger positions as fractions of the window, 0 to 1 from the top left,
                // so they scale by the screen alone and do not go through toScreen.
                e.position = {ev.tfinger.x * screen.x, (1.f - ev.tfinger.y) * screen.y};
                e.delta = {ev.tfinger.dx * screen.x, -ev.tfinger.dy * screen.y};
                emit(e);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Mouse events that SDL derives from a touch are dropped, here and in the cases
                // below; the finger events already carry that touch.
                if (ev.button.which == SDL_TOUCH_MOUSEID) break;
                e.type = ev.type == SDL_MOUSEBUTTONDOWN ? InputEventType::MouseDown : InputEventType::MouseUp;
                e.id = ev.button.button;
                e.position = toScreen(float(ev.button.x), float(ev.button.y));
                emit(e);
                break;
            case SDL_MOUSEMOTION:
                if (ev.motion.which == SDL_TOUCH_MOUSEID) break;
                e.type = InputEventType::MouseMove;
                e.position = toScreen(float(ev.motion.x), float(ev.motion.y));
                e.delta = toScreenDelta(float(ev.motion.xrel), float(ev.motion.yrel));
                emit(e);
                break;
            case SDL_MOUSEWHEEL: {
                if (ev.wheel.which == SDL_TOUCH_MOUSEID) break;
                e.type = InputEventType::MouseWheel;
                // With flipped ("natural") scrolling SDL reports the opposite sign; multiplying by
                // -1 gives both settings the same meaning.
                float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
                e.delta = Vec2(ev.wheel.preciseX, ev.wheel.preciseY) * flip;
                emit(e);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // A held key gives a single KeyDown, and holding F11 does not switch full screen
                // back and forth.
                if (ev.key.repeat) break;
                bool down = ev.type == SDL_KEYDOWN;
                SDL_Keycode k = ev.key.keysym.sym;
                if (down && (k == SDLK_F11 || (k == SDLK_RETURN && (ev.key.keysym.mod & KMOD_ALT)))) toggleFullscreen();
                e.type = down ? InputEventType::KeyDown : InputEventType::KeyUp;
                e.id = int64_t(k);
                emit(e);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // In this event which is a device index, as SDL_GameControllerOpen expects; in the
                // removal event it is an instance id.
                if (SDL_GameController* p = SDL_GameControllerOpen(ev.cdevice.which)) m.pads.push_back(p);
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // The pad is found by its instance id, which stays the same while device indices
                // shift. The loop ends right after the erase, since the indices behind it have
                // moved.
                for (size_t i = 0; i < m.pads.size(); ++i)
                    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m.pads[i])) == ev.cdevice.which) {
                        SDL_GameControllerClose(m.pads[i]);
                        m.pads.erase(m.pads.begin() + long(i));
                        break;
                    }
                break;
            case SDL_CONTROLLERAXISMOTION:
                e.type = InputEventType::GamepadAxis;
                e.id = ev.caxis.axis;
                e.value = Vec3(axisValue(ev.caxis.value), 0, 0);
                emit(e);
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                e.type = ev.type == SDL_CONTROLLERBUTTONDOWN ? InputEventType::GamepadButtonDown
                                                             : InputEventType::GamepadButtonUp;
                e.id = ev.cbutton.button;
                emit(e);
                break;
            case SDL_SENSORUPDATE:
                if (m.accel && ev.sensor.which == SDL_SensorGetInstanceID(m.accel)) {
                    e.type = InputEventType::Accelerometer;
                    // SDL reports metres per second squared; dividing by 9.80665 gives units of g,
                    // so a device at rest reads a length of about 1.
                    e.value = Vec3(ev.sensor.data[0], ev.sensor.data[1], ev.sensor.data[2]) / SDL_STANDARD_GRAVITY;
                    emit(e);
                }
                break;
            default: break;
        }
    }
}

}  // namespace tv
