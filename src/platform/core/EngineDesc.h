#pragma once
#include <string>

#include "platform/core/Math.h"

namespace tv {

// The window, or in a headless run the screen the game is told it has.
struct WindowDesc {
    std::string title{};  // the game's name, from the game
    int width = 1280, height = 720;  // in window points; the framebuffer may be larger (high DPI)
    bool fullscreen = false;
    bool windowed = false;       // keep a window when the game asks for full screen
    bool keepSize = false;       // the size was chosen on the command line: the game never resizes it
    bool gles = false;           // ask for GL ES 3.0 first (desktop 3.3 core is tried first otherwise)
    bool vsync = true;
    bool hidden = false;         // benchmarks draw into a window nobody sees
    bool keepLastFrame = false;  // each finished frame stays readable after present (--screenshot)
    // The window's framebuffer has a depth buffer. Without one the 3D view is always drawn
    // offscreen; a start at a level that draws it smaller than the screen needs none.
    bool depth = true;
    Vec4 safeInsets{0};          // pixels a notch or rounded corners cover: left, bottom, right, top
};

// The one set-up description of an engine instance: the engine, its window and the platform's
// services each read their part of it.
struct EngineDesc {
    bool headless = true;
    double fixedStep = 0.02;
    double maxOwed = 1.0 / 3.0;
    bool developmentBuild = false;
    std::string contentDir{};  // where scenes/, prefabs/ and build.json live
    std::string dataDir{};     // the store, the engine settings, F12's pictures
    WindowDesc window{};
    // The quality level to start at; -1: the renderer's default. With autoQuality the level kept in
    // the data folder's engine settings wins, or on a first windowed start the one a short
    // measurement of the first frames picks (then kept there).
    int quality = -1;
    bool autoQuality = false;
    bool mouseAsTouch = true;
    std::string ads = "fill";  // fill | fail | off
};

}  // namespace tv
