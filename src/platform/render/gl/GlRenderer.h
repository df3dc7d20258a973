#pragma once
#include <memory>
#include <string>

#include "platform/render/Renderer.h"

namespace tv {

// The GL backend for a context that is current on this thread: desktop 3.3 core, or GL ES 3.0
// when `es`. `loader` returns entry points by name (SDL_GL_GetProcAddress, eglGetProcAddress).
// Null with `error` set when an entry point is missing or a shader fails to build.
std::unique_ptr<Renderer> createGlRenderer(void* (*loader)(const char*), bool es, std::string& error);

}  // namespace tv
